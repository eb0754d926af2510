#!/usr/bin/env bash
# Figures and movies from the viewer: the chamber figure (the same picture varnok-render
# draws with the same options), an MP4 of every step from the Setup/Save dialog, and a
# plot alone as PNG at twice its size from the plot's menu.
source "$(dirname "$0")/lib.sh"
"$BUILD/varnok-generate" "$WORK/run.xlsx" 40 > /dev/null || fail "generator failed"
start_viewer run.xlsx
press End                          # step 40
click 60 55                        # Setup/Save
sleep 0.3
[ -n "${SHOTS:-}" ] && screenshot "$SHOTS/dialog.png"
click 1005 697                     # "Save figure" (1366 / 2 + 260 = 943 x 768, with a key)
for _ in $(seq 1 50); do [ -f "$WORK/run_chamber_40.png" ] && break; sleep 0.1; done
[ "$(identify -format '%w %h' "$WORK/run_chamber_40.png" 2>/dev/null)" = "943 768" ] || fail "no 943x768 figure: $(ls "$WORK")"
grep -q "Chamber figure of step 40 saved as" "$WORK/stdout.txt" || fail "the figure was not logged"
(cd "$WORK" && env -u DISPLAY ASAN_OPTIONS=detect_leaks=0 "$BUILD/varnok-render" --quiet --steps 40:40 --size 943x768 \
   --labels --key --out tool run.xlsx) || fail "varnok-render failed"
[ "$(compare -metric AE "$WORK/run_chamber_40.png" "$WORK/tool/run_40.png" null: 2>&1)" = "0" ] ||
  fail "the figure differs from varnok-render's picture in $(compare -metric AE "$WORK/run_chamber_40.png" "$WORK/tool/run_40.png" null: 2>&1) pixels"

# A movie of every step, at the timestep's pace (0.5 s: 2 frames a second).
click 1046 520                     # "MP4 movie"
click 960 567                      # the name field
xdotool type --delay 60 "film"
press Return
click 840 598                      # Save
for _ in $(seq 1 300); do grep -q "Movie saved" "$WORK/stdout.txt" && break; sleep 0.1; done
grep -q "Movie saved: 40 frames in" "$WORK/stdout.txt" || fail "no movie note: $(tail -5 "$WORK/stdout.txt")"
probe() { ffprobe -v error -select_streams v:0 -show_entries "stream=$1" -of default=noprint_wrappers=1:nokey=1 "$WORK/film.mp4"; }
[ "$(probe nb_frames)" = "40" ] || fail "movie frames $(probe nb_frames)"
[ "$(probe width)x$(probe height)" = "1366x768" ] || fail "movie size $(probe width)x$(probe height)"
[ "$(probe r_frame_rate)" = "2/1" ] || fail "movie rate $(probe r_frame_rate)"
press Escape                       # the note goes

# The melt composition plot alone, at twice its size on screen.
click 291 21                       # Plot data
sleep 0.5
xdotool mousemove 400 400; sleep 0.2; xdotool click 3; sleep 0.4
[ -n "${SHOTS:-}" ] && screenshot "$SHOTS/menu.png"
click 480 600                      # "Save plot as PNG (2x)"
for _ in $(seq 1 50); do [ -f "$WORK/run_melt_composition_2x.png" ] && break; sleep 0.1; done
size=$(identify -format '%w %h' "$WORK/run_melt_composition_2x.png" 2>/dev/null) || fail "no plot picture: $(ls "$WORK")"
set -- $size
[ "$1" -gt 1000 ] && [ "$2" -gt 1000 ] && [ $(( $1 % 2 )) -eq 0 ] || fail "plot picture is $size"
[ -n "${SHOTS:-}" ] && cp "$WORK/run_melt_composition_2x.png" "$SHOTS/"
press Escape
wait_exit 5
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS"
echo "ok"
