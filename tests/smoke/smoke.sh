#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The one test of the real program in a real window: under Xvfb with a window manager, zelmar
# starts with a source file in a temporary folder and shows its window with Zelmar's icon, a
# second copy exits 0 at once without a window, "Транслятор" pressed with the mouse runs the (fake) assembler in an
# output window that neither covers the tool buttons nor takes the keyboard (the next keys go
# into the page), and the first copy closes on the window manager's close request and writes
# its settings file in the folder it was started from.
#   smoke.sh ZELMAR FAKETOOL
set -euo pipefail
ZELMAR="$(realpath "$1")"
FAKETOOL="$(realpath "$2")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime" "$work/tools"
cp "$FAKETOOL" "$work/tools/tasm"
printf 'start:\r\n  mov ax, 4C00h\r\n  int 21h\r\n' > "$work/prog.asm"
printf '[Path]\r\nTasm=%s\r\n' "$work/tools/tasm" > "$work/zelmar.ini"
cd "$work"

# A real X window, whatever platform the other tests are told to use. The fake assembler prints
# lines wider than its window.
export ZELMAR XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb FAKETOOL_LINES=40 FAKETOOL_WIDTH=300
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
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
    main=$(wmctrl -l | awk "/ Zelmar\$/ {print \$1}")
    read -r X Y W H <<<"$(geometry "$main")"
    # The tool buttons by the resize rule: "Транслятор" at W / 2 - 105, H - 72 of the outer size,
    # which is the client area plus 8 by 46, the menu bar being inside the client area; the two
    # buttons together are 218 by 21.
    bx=$((X + (W + 8) / 2 - 105))
    by=$((Y + H - 26))
    xdotool mousemove --sync $((bx + 52)) $((by + 10)) click 1
    for _ in $(seq 200); do
        [ -f prog.obj ] && wmctrl -l | grep -q " Вывод программы" && break
        sleep 0.05
    done
    [ -f prog.obj ] || fail "the assembler did not run"
    out=$(wmctrl -l | awk "/ Вывод программы/ {print \$1}")
    [ -n "$out" ] || fail "no output window"
    read -r OX OY OW OH <<<"$(geometry "$out")"
    if [ "$OX" -lt $((bx + 218)) ] && [ $((OX + OW)) -gt "$bx" ] \
        && [ "$OY" -lt $((by + 21)) ] && [ $((OY + OH)) -gt "$by" ]; then
        fail "the output window ($OX,$OY ${OW}x$OH) covers the tool buttons at $bx,$by"
    fi

    # Typed keys go into the page once the run is over (while it runs they are dropped): the
    # page, saved with Ctrl+S, begins with them.
    for _ in $(seq 50); do
        xdotool type --delay 20 z
        xdotool key ctrl+s
        sleep 0.1
        head -c 1 prog.asm | grep -q z && break
    done
    head -c 1 prog.asm | grep -q z || fail "the keys did not reach the page"
    [ "$(xdotool getactivewindow)" = "$((main))" ] || fail "the main window is not active"

    wmctrl -c Zelmar
    for _ in $(seq 200); do kill -0 $first 2>/dev/null || break; sleep 0.05; done
    if kill -0 $first 2>/dev/null; then echo "FAIL: close request ignored"; kill $first; exit 1; fi
    wait $first
    rc=$?
    [ $rc -eq 0 ] || fail "zelmar exited $rc"
'
[ -f "$work/zelmar.ini" ] || { echo "FAIL: no settings file written"; exit 1; }
grep -q "^\[Main\]" "$work/zelmar.ini" || { echo "FAIL: settings file has no [Main]"; exit 1; }
grep -q "^zstart:" "$work/prog.asm" || { echo "FAIL: the page was not saved with the keys"; exit 1; }
echo "smoke: 1 passed, 0 failed"
