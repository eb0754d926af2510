#!/usr/bin/env bash
# On a 1280 x 720 screen the first window fits the screen (16:9) instead of opening at
# 1366 x 768 with parts off screen.
SCREEN=1280x720x24
source "$(dirname "$0")/lib.sh"
start_viewer
geometry=$(xdotool getwindowgeometry "$WINDOW" | awk '/Geometry/ {print $2}')
[ "$geometry" = "1280x720" ] || fail "the window is $geometry on a 1280x720 screen"
press Escape
wait_exit 5
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS"
echo "ok"
