#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a test program on a real X server of its own (Xvfb, 1280x1024) with a window manager
# (openbox), so that its windows are mapped, placed and given the keyboard as on a desktop, and
# xdotool's keys and clicks reach them through the X server.
#   onxvfb.sh TEST [ARGUMENTS...]
set -euo pipefail
work="$(mktemp -d)"
xvfb=""
wm=""
finish() {
    [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap finish EXIT
# Xvfb picks a free display itself and names it on the descriptor given; it does not reset when
# its last client leaves, so that a client reconnecting at once is not refused.
exec 3>"$work/display"
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 300); do [ -s "$work/display" ] && break; sleep 0.05; done
exec 3>&-
number="$(head -n 1 "$work/display" | tr -dc 0-9)"
[ -n "$number" ] || { echo "FAIL: Xvfb gave no display"; exit 1; }
export DISPLAY=":$number" QT_QPA_PLATFORM=xcb
openbox >/dev/null 2>&1 &
wm=$!
# The window manager first, so that it sees the test's windows appear.
for _ in $(seq 300); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.05; done
wmctrl -m >/dev/null 2>&1 || { echo "FAIL: no window manager on $DISPLAY"; exit 1; }
"$@"
