#!/usr/bin/env bash
# Two runs from the command line set side by side on the Compare tab: End moves both, the
# second following the first to its magma temperature.
source "$(dirname "$0")/lib.sh"
"$BUILD/varnok-generate" "$WORK/a.xlsx" 40 || fail "generator failed"
"$BUILD/varnok-generate" "$WORK/b.xlsx" 25 || fail "generator failed"
start_viewer a.xlsx b.xlsx
wait_title "a.xlsx, step 1/40$"
first="600x480+40+250"
second="600x480+720+250"
region $second "$WORK/model.png"
click 225 21                      # Compare
wait_region $second "$WORK/second_at_1.png" differs "$WORK/model.png" || fail "the Compare tab shows no second chamber"
region $first "$WORK/first_at_1.png"
press End
wait_title "a.xlsx, step 40/40$"
wait_region $second "$WORK/second_at_end.png" differs "$WORK/second_at_1.png" || fail "End did not move the second run"
region $first "$WORK/first_at_end.png"
same "$WORK/first_at_1.png" "$WORK/first_at_end.png" && fail "End did not move the first run"
# Back to the start: both chambers as they were.
press Home
wait_title "a.xlsx, step 1/40$"
wait_region $second "$WORK/second_again.png" equals "$WORK/second_at_1.png" || fail "Home did not bring the second run back"
press Escape
wait_exit 5
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS"
echo "ok"
