#!/usr/bin/env bash
# Load tab, step controls and image export, driven with xdotool: a workbook appears in
# the folder, "Update Folder" lists it, "Load selected" loads it and the model tab
# draws it; RUN stops at the last step; RESET returns to step 1; a name with '/' cannot
# be saved; "run1" saves one PNG per step at the window's size and leaves a note;
# Escape leaves the name field, then the dialog, then quits.
source "$(dirname "$0")/lib.sh"
start_viewer

"$BUILD/varnok-generate" "$WORK/run.xlsx" 4 || fail "generator failed"
click 197 135   # Update Folder
sleep 0.5
click 67 135    # Load selected
sleep 1
click 119 21    # Varnok Model tab
sleep 1
away() { xdotool mousemove 1000 700; sleep 0.4; }
crop_slider() { away; import -window root -crop 450x26+17+108 +repage "$1"; }
same() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = "0" ]; }

screenshot "$WORK/model.png"
magma=$(convert "$WORK/model.png" -format '%[pixel:p{346,740}]' info:)
background=$(convert "$WORK/model.png" -format '%[pixel:p{1000,500}]' info:)
[ "$magma" != "$background" ] || fail "no chamber drawn after loading ($magma)"

crop_slider "$WORK/step1.png"
click 149 56    # RUN
sleep 3.5
crop_slider "$WORK/after_run.png"
same "$WORK/step1.png" "$WORK/after_run.png" && fail "RUN did not advance"
xdotool mousemove 240 121; sleep 0.15; xdotool keydown ctrl click 1 keyup ctrl
sleep 0.2
press ctrl a
xdotool type 4
press Return
crop_slider "$WORK/step4.png"
same "$WORK/after_run.png" "$WORK/step4.png" || fail "RUN did not stop at the last step"
click 279 56    # RESET
crop_slider "$WORK/reset.png"
same "$WORK/step1.png" "$WORK/reset.png" || fail "RESET did not return to step 1"

click 67 56     # Setup/Save
sleep 0.4
click 960 567
xdotool type "a/b"
sleep 0.3
click 852 598   # where Save would be
sleep 1
[ -e "$WORK/a" ] && fail "a name with / was saved"
click 960 567
press ctrl a
press BackSpace
xdotool type "run1"
sleep 0.3
click 852 598   # Save
for _ in $(seq 1 50); do [ -f "$WORK/run1_images/run1_04.png" ] && break; sleep 0.2; done
sleep 1
count=$(ls "$WORK/run1_images" | wc -l)
[ "$count" -eq 4 ] || fail "expected 4 images, found $count: $(ls "$WORK/run1_images")"
for i in 01 02 03 04; do
  size=$(identify -format '%wx%h' "$WORK/run1_images/run1_$i.png")
  [ "$size" = "1366x768" ] || fail "run1_$i.png is $size"
done
opaque=$(convert "$WORK/run1_images/run1_01.png" -format '%[opaque]' info:)
[ "$opaque" = "True" ] || [ "$opaque" = "true" ] || fail "image not opaque"
# The end of the export leaves a note in the middle of the window; Return dismisses it.
middle() { away; import -window root -crop 500x80+433+344 +repage "$1"; }
middle "$WORK/note.png"
press Return
middle "$WORK/no_note.png"
same "$WORK/note.png" "$WORK/no_note.png" && fail "no note at the end of the export"

# Escape first leaves the name field, then closes the dialog, and only then quits.
click 67 56     # Setup/Save
sleep 0.4
click 960 567   # the name field
press Escape
sleep 0.5
kill -0 "$VIEWER_PID" 2>/dev/null || fail "Escape in the name field quit the viewer"
press Escape
sleep 0.5
kill -0 "$VIEWER_PID" 2>/dev/null || fail "Escape with the dialog open quit the viewer"
press Escape
wait_exit 5
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS"
echo "ok"
