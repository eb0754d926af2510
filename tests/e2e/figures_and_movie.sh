#!/usr/bin/env bash
# Figures and movies from the viewer: the chamber figure (the same picture varnok-render
# draws with the same options), an MP4 of every step from the Setup/Save dialog, and a
# plot alone as PNG at twice its size from the plot's menu.
source "$(dirname "$0")/lib.sh"
"$BUILD/varnok-generate" "$WORK/run.xlsx" 40 > /dev/null || fail "generator failed"
start_viewer run.xlsx
press End                          # step 40
wait_title "run.xlsx, step 40/40$"
dialog=700x200+600+500
away
region $dialog "$WORK/no_dialog.png"
click 60 55                        # Setup/Save
wait_region $dialog "$WORK/dialog.png" differs "$WORK/no_dialog.png" || fail "Setup/Save did not open"
[ -n "${SHOTS:-}" ] && screenshot "$SHOTS/dialog.png"
click 860 517                      # "Save figure" (1366 / 2 + 260 = 943 x 768, with a key)
wait_log "Chamber figure of step 40 saved as"
[ "$(identify -format '%w %h' "$WORK/run_chamber_40.png" 2>/dev/null)" = "943 768" ] || fail "no 943x768 figure: $(ls "$WORK")"
(cd "$WORK" && env -u DISPLAY ASAN_OPTIONS=detect_leaks=0 "$BUILD/varnok-render" --quiet --steps 40:40 --size 943x768 \
   --labels --key --out tool run.xlsx) || fail "varnok-render failed"
[ "$(compare -metric AE "$WORK/run_chamber_40.png" "$WORK/tool/run_40.png" null: 2>&1)" = "0" ] ||
  fail "the figure differs from varnok-render's picture in $(compare -metric AE "$WORK/run_chamber_40.png" "$WORK/tool/run_40.png" null: 2>&1) pixels"

# A movie of the chamber figure at every step, 10 frames a second whatever the timestep.
click 1020 587                     # "MP4 movie"
click 910 701                      # the name field
type_text "film"
press Return
click 1083 701                     # Save
wait_log "Movie saved: 40 frames in" 30
probe() { ffprobe -v error -select_streams v:0 -show_entries "stream=$1" -of default=noprint_wrappers=1:nokey=1 "$WORK/film.mp4"; }
[ "$(probe nb_frames)" = "40" ] || fail "movie frames $(probe nb_frames)"
# The 943-pixel-wide figure padded to H.264's even width by a column, none of it cropped.
[ "$(probe width)x$(probe height)" = "944x768" ] || fail "movie size $(probe width)x$(probe height)"
[ "$(probe r_frame_rate)" = "10/1" ] || fail "movie rate $(probe r_frame_rate)"
press Escape                       # the note goes

# The melt composition plot alone, at twice its size on screen.
plot=500x500+150+150
away
region $plot "$WORK/model.png"
click 378 21                       # Plot data
away
wait_region $plot "$WORK/plot.png" differs "$WORK/model.png" || fail "the plot tab did not open"
menu=300x260+400+390
region $menu "$WORK/no_menu.png"
click 400 400 3
wait_region $menu "$WORK/menu.png" differs "$WORK/no_menu.png" || fail "no menu on a right click"
[ -n "${SHOTS:-}" ] && screenshot "$SHOTS/menu.png"
click 480 600                      # "Save plot as PNG (2x)"
wait_log "Plot picture saved as"
size=$(identify -format '%w %h' "$WORK/run_melt_composition_2x.png" 2>/dev/null) || fail "no plot picture: $(ls "$WORK")"
set -- $size
[ "$1" -gt 1000 ] && [ "$2" -gt 1000 ] && [ $(( $1 % 2 )) -eq 0 ] || fail "plot picture is $size"
[ -n "${SHOTS:-}" ] && cp "$WORK/run_melt_composition_2x.png" "$SHOTS/"
press Escape
wait_exit 5
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS"
echo "ok"
