#!/usr/bin/env bash
# Keyboard stepping: a workbook given on the command line opens on the model tab; Right
# and Left, Page Up and Page Down, Home and End move the step; Space plays and pauses;
# CSV saves the shown step's numbers.
source "$(dirname "$0")/lib.sh"
"$BUILD/varnok-generate" "$WORK/run.xlsx" 30 || fail "generator failed"
start_viewer run.xlsx
# Each key's effect is read from the window's title, polled until it shows.
wait_title "run.xlsx, step 1/30$"
press Right
wait_title "step 2/30$"
press Left
wait_title "step 1/30$"
press End
wait_title "step 30/30$"
press Prior                      # Page Up: step 20
wait_title "step 20/30$"
press Next                       # Page Down: 30, the last
wait_title "step 30/30$"
press Home
wait_title "step 1/30$"
press space
wait_title "step [3-9]/30$"      # playing: two steps a second
press space
paused=$(title_step)
title_holds "step $paused/30$" 2  # four timesteps: a playing run would move on
press Right                      # ... and the viewer still answers
wait_title "step $((paused + 1))/30$"
# The shown step's numbers as a CSV file beside the workbook.
click 978 56    # CSV
wait_log "Step $((paused + 1)) saved as"
grep -q "^m magma,[0-9.]*,g$" "$WORK"/run_step_*.csv 2>/dev/null || fail "no CSV of the step: $(ls "$WORK")"
press Escape
wait_exit 5
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS"
echo "ok"
