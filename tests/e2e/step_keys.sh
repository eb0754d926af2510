#!/usr/bin/env bash
# Keyboard stepping: a workbook given on the command line opens on the model tab; Right
# and Left, Page Up and Page Down, Home and End move the step; Space plays and pauses;
# CSV saves the shown step's numbers.
source "$(dirname "$0")/lib.sh"
"$BUILD/varnok-generate" "$WORK/run.xlsx" 30 || fail "generator failed"
start_viewer run.xlsx
slider() { xdotool mousemove 1300 740; sleep 0.4; import -window root -crop 450x26+17+108 +repage "$1"; }
same() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = "0" ]; }

slider "$WORK/s1.png"
press Right
slider "$WORK/s2.png"
same "$WORK/s1.png" "$WORK/s2.png" && fail "Right did not step (or the model tab is not open)"
press Left
slider "$WORK/back.png"
same "$WORK/s1.png" "$WORK/back.png" || fail "Left did not return to step 1"
press End
slider "$WORK/end.png"
press Prior                      # Page Up: step 20
slider "$WORK/s20.png"
same "$WORK/end.png" "$WORK/s20.png" && fail "Page Up did not step back"
press Next                       # Page Down: 30, the last
slider "$WORK/end2.png"
same "$WORK/end.png" "$WORK/end2.png" || fail "Page Down did not reach the last step"
press Home
slider "$WORK/home.png"
same "$WORK/s1.png" "$WORK/home.png" || fail "Home did not return to step 1"
press space
sleep 1.5
slider "$WORK/playing.png"
same "$WORK/s1.png" "$WORK/playing.png" && fail "Space did not play"
press space
slider "$WORK/paused1.png"
sleep 1.2
slider "$WORK/paused2.png"
same "$WORK/paused1.png" "$WORK/paused2.png" || fail "Space did not pause"
# The shown step's numbers as a CSV file beside the workbook.
click 978 56    # CSV
sleep 0.3
grep -q "^m magma,[0-9.]*,g$" "$WORK"/run_step_*.csv 2>/dev/null || fail "no CSV of the step: $(ls "$WORK")"
press Escape
wait_exit 5
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS"
echo "ok"
