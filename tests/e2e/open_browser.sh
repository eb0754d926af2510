#!/usr/bin/env bash
# The "Open..." browser: a workbook in a subfolder opened by double-clicks, then offered
# among the recent workbooks after a restart; a typed path opens one too.
source "$(dirname "$0")/lib.sh"
mkdir -p "$WORK/runs/deep"
"$BUILD/varnok-generate" "$WORK/runs/a.xlsx" 12 || fail "generator failed"
"$BUILD/varnok-generate" "$WORK/runs/deep/b.xlsx" 8 || fail "generator failed"
# Each double-click waits for the browser to list the folder it entered (its path, shown
# at its top).
listing=640x24+363+124
browser_changed() { away; wait_region $listing "$WORK/listing.png" differs "$WORK/listed.png" || fail "$1"; cp "$WORK/listing.png" "$WORK/listed.png"; }

start_viewer
region $listing "$WORK/listed.png"
click 298 135   # Open...
browser_changed "the browser did not open"
double_click 355 235  # "runs/" (after "home/", the test's home)
browser_changed "runs/ not entered"
double_click 355 211  # "deep/" (folders first)
browser_changed "deep/ not entered"
double_click 355 211  # "b.xlsx"
wait_title "b.xlsx, step 1/8$"
grep -q "File: $WORK/runs/deep/b.xlsx" "$WORK/stdout.txt" || fail "b.xlsx not opened: $(cat "$WORK/stdout.txt")"

away
region $listing "$WORK/listed.png"
click 298 135   # Open... again: it opens where b.xlsx was
browser_changed "the browser did not open again"
click 680 606   # the path field
type_text "../a.xlsx"
press Return
wait_title "a.xlsx, step 1/12$"
grep -q "File: $WORK/runs/a.xlsx" "$WORK/stdout.txt" || fail "the typed path did not open: $(cat "$WORK/stdout.txt")"
press Escape
wait_exit 5
grep -q "\"$WORK/runs/a.xlsx\"" "$HOME/.config/varnok-visualizer/settings.json" || fail "a.xlsx not among the recent workbooks"
grep -q "\"browse_folder\": \"$WORK/runs/deep\"" "$HOME/.config/varnok-visualizer/settings.json" ||
  fail "the browser's folder not kept: $(cat "$HOME/.config/varnok-visualizer/settings.json")"
echo "ok"
