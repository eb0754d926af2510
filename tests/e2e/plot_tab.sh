#!/usr/bin/env bash
# The plot tab with xdotool: a legend click hides a series, the wheel zooms, a
# double-click fits the data again, the right-click menu saves the series as CSV, a
# click on a point shows its step; the information tab opens its licence tree. Each
# effect is waited for by polling the plot or the window's title.
source "$(dirname "$0")/lib.sh"
"$BUILD/varnok-generate" "$WORK/run.xlsx" 60 || fail "generator failed"
start_viewer run.xlsx
wait_title "run.xlsx, step 1/60$"   # opened on the model tab, at step 1
plot=560x600+720+120
# The right plot, the mouse away from it (no tooltip, no coordinates).
wait_plot() {
  move_to 300 740
  wait_region $plot "$WORK/$1.png" "$2" "$WORK/$3.png" || fail "$4"
  steady $plot "$WORK/$1.png"
}

away
region $plot "$WORK/model.png"
click 378 21                      # Plot data
wait_plot initial differs model "the plot tab did not open"
click 1230 146                    # first legend entry of the right plot
wait_plot hidden differs initial "legend click changed nothing"
click 1230 146                    # and back
wait_plot shown equals initial "second legend click did not bring the series back"
double_click 900 400              # the fitted view, from the initial one
wait_plot fitted differs initial "double-click did not fit the data"
click 900 400 4                   # wheel up: zoom in
click 900 400 4
wait_plot zoomed differs fitted "wheel did not zoom"
double_click 900 400              # fitting again gives the same view, whatever the zoom
wait_plot refitted equals fitted "double-click after zooming did not give the fitted view"

# The plot's menu on a right click: its series saved as CSV.
menu=300x260+880+390
region $menu "$WORK/no_menu.png"
click 900 400 3
wait_region $menu "$WORK/menu.png" differs "$WORK/no_menu.png" || fail "no menu on a right click"
click 980 546                     # "Save series as CSV"
wait_file "$WORK/run_cumulate_masses.csv"
head -n 1 "$WORK/run_cumulate_masses.csv" | grep -q "^step,T magma (C),olivine {1}," ||
  fail "the plot's CSV starts: $(head -n 1 "$WORK/run_cumulate_masses.csv")"
# A click on a point shows its step.
click 1035 707
moved_on() { ! title | grep -q "step 1/60$"; }
wait_until 5 moved_on || fail "a click on a point did not show its step: $(title)"

click 472 21                      # Information
away
info=900x400+420+70
steady $info "$WORK/info_closed.png" || fail "the information tab never settled"
click 790 60                      # "License information": its tree opens
away
wait_region $info "$WORK/info_open.png" differs "$WORK/info_closed.png" || fail "the licence tree did not open"
press Escape
wait_exit 5
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS"
echo "ok"
