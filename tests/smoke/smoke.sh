#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The one test of the real program in a real window: under Xvfb with a window manager, zelmar
# starts with a source file in a temporary folder and shows its window with Zelmar's icon, a
# second copy exits 0 at once without a window, "Транслятор" pressed with the mouse runs the
# (fake) assembler in an output window that the window manager shows beside the main window,
# clear of it and of the tool buttons, and that does not take the keyboard (the next keys go
# into the page); moved with the main window, the output window is beside it again at the next
# run; and the first copy closes on the window manager's close request and writes its settings
# file in the folder it was started from.
#   smoke.sh ZELMAR FAKETOOL
set -euo pipefail
ZELMAR="$(realpath "$1")"
FAKETOOL="$(realpath "$2")"
work="$(mktemp -d)"
xvfb=""
trap '[ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime" "$work/tools"
cp "$FAKETOOL" "$work/tools/tasm"
printf 'start:\r\n  mov ax, 4C00h\r\n  int 21h\r\n' > "$work/prog.asm"
printf '[Path]\r\nTasm=%s\r\n' "$work/tools/tasm" > "$work/zelmar.ini"
cd "$work"

# A real X window, whatever platform the other tests are told to use. The fake assembler prints
# lines wider than its window.
# Xvfb picks a free display itself and names it once it listens (xvfb-run -a picks one racily
# when tests run side by side, and two of them may end up on one server).
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1280x1024x24 \
    3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "FAIL: Xvfb did not start: $(cat "$work/xvfb.log")"; exit 1; }
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY ZELMAR XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb FAKETOOL_LINES=40 \
    FAKETOOL_WIDTH=300
bash -c '
    set -u
    fail() { echo "FAIL: $*"; exit 1; }
    openbox >/dev/null 2>&1 &
    wm=$!
    # The window manager first, so that it sees the window appear.
    for _ in $(seq 200); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.05; done
    "$ZELMAR" prog.asm &
    first=$!
    trap "kill $first $wm 2>/dev/null" EXIT
    windows() { wmctrl -l 2>/dev/null | grep -c " Zelmar$" || true; }
    for _ in $(seq 200); do [ "$(windows)" -ge 1 ] && break; sleep 0.05; done
    [ "$(windows)" -eq 1 ] || fail "no Zelmar window"
    wid="$(wmctrl -l | awk "\$NF == \"Zelmar\" { print \$1; exit }")"
    icons="$(xprop -id "$wid" _NET_WM_ICON | grep -F "Icon (" || true)"
    case "$icons" in
        *"Icon (16 x 16)"*"Icon (128 x 128)"* | *"Icon (128 x 128)"*"Icon (16 x 16)"*) ;;
        *) fail "the window carries no Zelmar icon: ${icons:-none}" ;;
    esac

    timeout 10 "$ZELMAR" prog.asm
    rc=$?
    [ $rc -eq 0 ] || fail "second copy exited $rc"
    [ "$(windows)" -eq 1 ] || fail "second copy showed a window"

    # The client area of a window: left top width height on the screen.
    geometry() {
        xwininfo -id "$1" | awk "/Absolute upper-left X/ {x = \$4} /Absolute upper-left Y/ {y = \$4}
                                  /Width:/ {w = \$2} /Height:/ {h = \$2} END {print x, y, w, h}"
    }
    # The window with its frame, once the window manager has shown it: left top width height.
    framed() {
        xwininfo -id "$1" | grep -q "Map State: IsViewable" || return 1
        local e
        e=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n "s/.* = //p" | tr -d ,)
        [ -n "$e" ] || return 1
        read -r l r t b <<<"$e"
        read -r x y w h <<<"$(geometry "$1")"
        echo $((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))
    }
    # Whether two rectangles (left top width height each) overlap.
    overlap() { [ "$1" -lt $(($5 + $7)) ] && [ $(($1 + $3)) -gt "$5" ] \
        && [ "$2" -lt $(($6 + $8)) ] && [ $(($2 + $4)) -gt "$6" ]; }
    main=$(wmctrl -l | awk "/ Zelmar\$/ {print \$1}")
    # The tool buttons where the main window puts them: "Транслятор" at W / 2 - 105, H - 72 of the outer size,
    # which is the client area plus 8 by 46, the menu bar being inside the client area; the two
    # buttons together are 218 by 21. Sets bx, by and the main window frame M.
    findButtons() {
        read -r X Y W H <<<"$(geometry "$main")"
        bx=$((X + (W + 8) / 2 - 105))
        by=$((Y + H - 26))
        M=$(framed "$main") || fail "the main window is not shown"
    }
    # The output window is beside the main window, on the screen and over neither the main
    # window nor its tool buttons, once the window manager has shown it there; it is placed
    # anew when it is shown and checked after the window manager placed it, so wait for that.
    placed() {
        local o=""
        for _ in $(seq 200); do
            if o=$(framed "$out"); then
                read -r OX OY OW OH <<<"$o"
                [ "$OX" -ge 0 ] && [ "$OY" -ge 0 ] && [ $((OX + OW)) -le 1280 ] \
                    && [ $((OY + OH)) -le 1024 ] && ! overlap $o $M \
                    && ! overlap $o $bx $by 218 21 && return 0
            fi
            sleep 0.05
        done
        fail "$1: the output window (${o:-not shown}) is not beside the main window ($M)" \
            "clear of the tool buttons at $bx,$by"
    }
    # Presses "Транслятор" and waits until the assembler has run.
    assemble() {
        rm -f prog.obj
        xdotool mousemove --sync $((bx + 52)) $((by + 10)) click 1
        for _ in $(seq 200); do
            [ -f prog.obj ] && wmctrl -l | grep -q " Вывод программы" && break
            sleep 0.05
        done
        [ -f prog.obj ] || fail "the assembler did not run"
        out=$(wmctrl -l | awk "/ Вывод программы/ {print \$1}")
        [ -n "$out" ] || fail "no output window"
    }
    findButtons
    assemble
    placed "first run"

    # Typed keys go into the page once the run is over (while it runs they are dropped): the
    # page, saved with Ctrl+S, begins with them (a busy machine may take a few before the save).
    for _ in $(seq 50); do
        xdotool type --delay 20 z
        xdotool key ctrl+s
        sleep 0.1
        head -c 1 prog.asm | grep -q z && break
    done
    head -c 1 prog.asm | grep -q z || fail "the keys did not reach the page"
    [ "$(xdotool getactivewindow)" = "$((main))" ] || fail "the main window is not active"
    # Where the window manager has left it a while later.
    placed "after the keys"

    # The user moves the main window to the left edge, partly under the output window but with
    # its buttons clear of it: the next run puts the output window beside it there.
    before=$M
    wmctrl -i -r "$main" -e 0,0,500,-1,-1
    for _ in $(seq 200); do
        M=$(framed "$main") && [ "$M" != "$before" ] && break
        sleep 0.05
    done
    [ "$M" != "$before" ] || fail "the main window did not move"
    findButtons
    assemble
    placed "after the main window moved"

    wmctrl -c Zelmar
    for _ in $(seq 200); do kill -0 $first 2>/dev/null || break; sleep 0.05; done
    if kill -0 $first 2>/dev/null; then echo "FAIL: close request ignored"; kill $first; exit 1; fi
    wait $first
    rc=$?
    [ $rc -eq 0 ] || fail "zelmar exited $rc"
'
[ -f "$work/zelmar.ini" ] || { echo "FAIL: no settings file written"; exit 1; }
grep -q "^\[Main\]" "$work/zelmar.ini" || { echo "FAIL: settings file has no [Main]"; exit 1; }
grep -q "^zz*start:" "$work/prog.asm" || { echo "FAIL: the page was not saved with the keys"; exit 1; }
echo "smoke: 1 passed, 0 failed"
