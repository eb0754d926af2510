#!/usr/bin/env bash
# Frames drawn and shown only where they changed (on a software OpenGL, as here) show what
# a frame drawn whole shows: after steps forwards and back and the pointer over buttons,
# the window equals itself drawn anew once it was unmapped and mapped again (it then
# holds nothing of its own).
source "$(dirname "$0")/lib.sh"
"$BUILD/varnok-generate" "$WORK/run.xlsx" 300 > /dev/null || fail "generator failed"
start_viewer run.xlsx
wait_title "run.xlsx, step 1/300$"
for _ in $(seq 1 12); do press Right; done
wait_title "step 13/300$"
move_to 150 56   # RUN
move_to 215 56   # STOP
away
press End
wait_title "step 300/300$"
press Left
press Left
wait_title "step 298/300$"
# The window's own region of the screen, polled until it holds still (the hover faded).
crop=$(xdotool getwindowgeometry --shell "$WINDOW" | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} /^WIDTH=/{w=$2} /^HEIGHT=/{h=$2} END{print w "x" h "+" x "+" y}')
steady "$crop" "$WORK/parts.png" || fail "the window never held still"
xdotool windowunmap --sync "$WINDOW"
xdotool windowmap --sync "$WINDOW"
if ! wait_region "$crop" "$WORK/whole.png" equals "$WORK/parts.png" 5; then
  compare "$WORK/whole.png" "$WORK/parts.png" "$WORK/difference.png" 2>/dev/null
  fail "the window drawn where it changed differs from it drawn whole in $(compare -metric AE "$WORK/whole.png" "$WORK/parts.png" null: 2>&1) pixels"
fi
press Escape
wait_exit 5
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS"
echo "ok"
