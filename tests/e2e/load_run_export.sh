#!/usr/bin/env bash
# Load tab, step controls and image export, driven with xdotool: a workbook appears in
# the folder, "Update Folder" lists it, "Load selected" loads it and the model tab
# draws it; RUN stops at the last step; a step typed into the slider shows; RESET returns
# to step 1; a name with '/' cannot be saved; "run1" saves one PNG per step at the
# window's size and leaves a note; Escape leaves the name field, then the dialog, then
# quits; a figure size is kept only when typed. Each effect is waited for by polling what
# the window shows.
source "$(dirname "$0")/lib.sh"
start_viewer

"$BUILD/varnok-generate" "$WORK/run.xlsx" 4 || fail "generator failed"
click 197 135   # Update Folder
click 67 135    # Load selected
wait_title "run.xlsx, step 1/4$"
click 119 21    # Varnok Model tab
away
# The chamber drawn: the magma's colour where the background was.
magma_drawn() { [ "$(import -window root -crop 1x1+346+740 +repage -format '%[hex:p{0,0}]' info:)" != "20557D" ]; }
wait_until 5 magma_drawn || fail "no chamber drawn after loading"

click 149 56    # RUN: two steps a second, stopping at the last
wait_title "step 4/4$" 10
title_holds "step 4/4$" 1
# A step typed into the slider (ctrl-click makes it a field).
move_to 240 121; send 3 xdotool keydown ctrl click 1 keyup ctrl
press ctrl a
type_text 2
press Return
wait_title "step 2/4$"
click 279 56    # RESET
wait_title "step 1/4$"

dialog=700x200+600+500
away
region $dialog "$WORK/no_dialog.png"
click 67 56     # Setup/Save
wait_region $dialog "$WORK/dialog.png" differs "$WORK/no_dialog.png" || fail "Setup/Save did not open"
click 1060 617  # "Whole window": the images are the window's
click 910 701
type_text "a/b"
click 1083 701   # where Save would be
still_running 0.5
[ -e "$WORK/a" ] && fail "a name with / was saved"
click 910 701
press ctrl a
press BackSpace
type_text "run1"
click 1083 701   # Save
wait_log "Images saved: 4 images" 10
count=$(ls "$WORK/run1_images" | wc -l)
[ "$count" -eq 4 ] || fail "expected 4 images, found $count: $(ls "$WORK/run1_images")"
for i in 01 02 03 04; do
  size=$(identify -format '%wx%h' "$WORK/run1_images/run1_$i.png")
  [ "$size" = "1366x768" ] || fail "run1_$i.png is $size"
done
opaque=$(convert "$WORK/run1_images/run1_01.png" -format '%[opaque]' info:)
[ "$opaque" = "True" ] || [ "$opaque" = "true" ] || fail "image not opaque"
# The end of the export leaves a note in the middle of the window; Return dismisses it.
middle=500x80+433+344
away
region $middle "$WORK/note.png"
press Return
wait_region $middle "$WORK/no_note.png" differs "$WORK/note.png" || fail "no note at the end of the export"

# Escape first leaves the name field, then closes the dialog, and only then quits.
away
region $dialog "$WORK/no_dialog.png"
click 67 56     # Setup/Save
wait_region $dialog "$WORK/dialog.png" differs "$WORK/no_dialog.png" || fail "Setup/Save did not open again"
click 910 701   # the name field
press Escape
still_running 0.5
press Escape
away
wait_region $dialog "$WORK/closed.png" equals "$WORK/no_dialog.png" || fail "Escape did not close the dialog"
still_running 0.3
press Escape
wait_exit 5
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS"
# Showing Setup/Save chose no figure size: the figure still follows the window.
settings="$HOME/.config/varnok-visualizer/settings.json"
grep -q '"figure_width": *0,' "$settings" && grep -q '"figure_height": *0,' "$settings" ||
  fail "Setup/Save wrote a figure size: $(grep figure_ "$settings")"
echo "ok"
