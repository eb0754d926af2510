#!/usr/bin/env bash
# The plot tab with xdotool: a legend click hides a series, the wheel zooms, a
# double-click fits the data again, the right-click menu saves the series as CSV, a
# click on a point shows its step; the information tab opens its licence tree.
source "$(dirname "$0")/lib.sh"
"$BUILD/varnok-generate" "$WORK/run.xlsx" 60 || fail "generator failed"
start_viewer run.xlsx
crop_plot() { xdotool mousemove 300 740; sleep 0.5; import -window root -crop 560x600+720+120 +repage "$1"; }
same() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = "0" ]; }

slider() { xdotool mousemove 1300 740; sleep 0.4; import -window root -crop 450x26+17+108 +repage "$1"; }
slider "$WORK/step1.png"          # the workbook opened on the model tab, at step 1
click 291 21                      # Plot data
sleep 0.5
crop_plot "$WORK/initial.png"
click 1230 146                    # first legend entry of the right plot
crop_plot "$WORK/hidden.png"
same "$WORK/initial.png" "$WORK/hidden.png" && fail "legend click changed nothing"
click 1230 146                    # and back
crop_plot "$WORK/shown.png"
same "$WORK/initial.png" "$WORK/shown.png" || fail "second legend click did not bring the series back"
double_click() { xdotool mousemove "$1" "$2"; sleep 0.15; xdotool click --repeat 2 --delay 80 1; sleep 0.3; }
double_click 900 400              # the fitted view, from the initial one
crop_plot "$WORK/fitted.png"
click 900 400 4                   # wheel up: zoom in
click 900 400 4
crop_plot "$WORK/zoomed.png"
same "$WORK/fitted.png" "$WORK/zoomed.png" && fail "wheel did not zoom"
double_click 900 400              # fitting again gives the same view, whatever the zoom
crop_plot "$WORK/refitted.png"
same "$WORK/fitted.png" "$WORK/refitted.png" || fail "double-click after zooming did not give the fitted view"

# The plot's menu on a right click: its series saved as CSV.
xdotool mousemove 900 400; sleep 0.2; xdotool click 3; sleep 0.4
click 980 546                     # "Save series as CSV"
head -n 1 "$WORK/run_cumulate_masses.csv" 2>/dev/null | grep -q "^step,T magma (C),olivine {1}," ||
  fail "no CSV of the plot: $(ls "$WORK")"
# A click on a point shows its step.
xdotool mousemove 1035 707; sleep 0.3; xdotool click 1; sleep 0.4
click 119 21                      # Varnok Model
slider "$WORK/picked.png"
same "$WORK/step1.png" "$WORK/picked.png" && fail "a click on a point did not show its step"

click 385 21                      # Information
click 790 60                      # "License information"
screenshot "$WORK/info.png"
press Escape
wait_exit 5
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS"
echo "ok"
