#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The one test of the real program in a real window: under Xvfb with a window manager, zelmar
# starts with a source file in a temporary folder and shows its window with Zelmar's icon, a
# second copy exits 0 at once without a window, and the first closes on the window manager's
# close request and writes its settings file in the folder it was started from.
set -euo pipefail
ZELMAR="$(realpath "$1")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
printf 'start:\r\n  mov ax, 4C00h\r\n  int 21h\r\n' > "$work/prog.asm"
cd "$work"

# A real X window, whatever platform the other tests are told to use.
export ZELMAR XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    set -u
    openbox >/dev/null 2>&1 &
    wm=$!
    # The window manager first, so that it sees the window appear.
    for _ in $(seq 200); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.05; done
    "$ZELMAR" prog.asm &
    first=$!
    trap "kill $first $wm 2>/dev/null" EXIT
    windows() { wmctrl -l 2>/dev/null | grep -c " Zelmar$" || true; }
    for _ in $(seq 200); do [ "$(windows)" -ge 1 ] && break; sleep 0.05; done
    [ "$(windows)" -eq 1 ] || { echo "FAIL: no Zelmar window"; exit 1; }
    wid="$(wmctrl -l | awk "\$NF == \"Zelmar\" { print \$1; exit }")"
    icons="$(xprop -id "$wid" _NET_WM_ICON | grep -F "Icon (" || true)"
    case "$icons" in
        *"Icon (16 x 16)"*"Icon (128 x 128)"* | *"Icon (128 x 128)"*"Icon (16 x 16)"*) ;;
        *) echo "FAIL: the window carries no Zelmar icon: ${icons:-none}"; exit 1 ;;
    esac

    timeout 10 "$ZELMAR" prog.asm
    rc=$?
    [ $rc -eq 0 ] || { echo "FAIL: second copy exited $rc"; exit 1; }
    [ "$(windows)" -eq 1 ] || { echo "FAIL: second copy showed a window"; exit 1; }

    wmctrl -c Zelmar
    for _ in $(seq 200); do kill -0 $first 2>/dev/null || break; sleep 0.05; done
    if kill -0 $first 2>/dev/null; then echo "FAIL: close request ignored"; kill $first; exit 1; fi
    wait $first
    rc=$?
    [ $rc -eq 0 ] || { echo "FAIL: zelmar exited $rc"; exit 1; }
'
[ -f "$work/zelmar.ini" ] || { echo "FAIL: no settings file written"; exit 1; }
grep -q "^\[Main\]" "$work/zelmar.ini" || { echo "FAIL: settings file has no [Main]"; exit 1; }
echo "smoke: 1 passed, 0 failed"
