#!/usr/bin/env bash
# The "Open..." browser: a workbook in a subfolder opened by double-clicks, then offered
# among the recent workbooks after a restart; a typed path opens one too.
source "$(dirname "$0")/lib.sh"
mkdir -p "$WORK/runs/deep"
"$BUILD/varnok-generate" "$WORK/runs/a.xlsx" 12 || fail "generator failed"
"$BUILD/varnok-generate" "$WORK/runs/deep/b.xlsx" 8 || fail "generator failed"
double() { xdotool mousemove "$1" "$2"; sleep 0.15; xdotool click --repeat 2 --delay 80 1; sleep 0.4; }

start_viewer
click 298 135   # Open...
sleep 0.3
double 355 235  # "runs/" (after "home/", the test's home)
double 355 211  # "deep/" (folders first)
double 355 211  # "b.xlsx"
sleep 0.5
grep -q "File: $WORK/runs/deep/b.xlsx" "$WORK/stdout.txt" || fail "b.xlsx not opened: $(cat "$WORK/stdout.txt")"
grep -q "loaded successfully" "$WORK/stdout.txt" || fail "b.xlsx did not load"

click 298 135   # Open... again: it opens where b.xlsx was
sleep 0.3
click 680 606   # the path field
xdotool type "../a.xlsx"
press Return
sleep 0.5
grep -q "File: $WORK/runs/a.xlsx" "$WORK/stdout.txt" || fail "the typed path did not open: $(cat "$WORK/stdout.txt")"
press Escape
wait_exit 5
grep -q "\"$WORK/runs/a.xlsx\"" "$HOME/.config/varnok-visualizer/settings.json" || fail "a.xlsx not among the recent workbooks"
grep -q "\"browse_folder\": \"$WORK/runs/deep\"" "$HOME/.config/varnok-visualizer/settings.json" ||
  fail "the browser's folder not kept: $(cat "$HOME/.config/varnok-visualizer/settings.json")"
echo "ok"
