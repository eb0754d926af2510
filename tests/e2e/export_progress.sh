#!/usr/bin/env bash
# A long export leaves the window alive: its progress window changes while images are
# written, Escape cancels the export (and does not quit), no image follows the cancel,
# a note says how it ended, and the viewer then quits on Escape as usual.
source "$(dirname "$0")/lib.sh"
"$BUILD/varnok-generate" "$WORK/run.xlsx" 400 || fail "generator failed"
start_viewer run.xlsx
wait_title "run.xlsx, step 1/400$"
middle=560x160+403+304
dialog=700x200+600+500

click 119 21    # Varnok Model tab
away
region $middle "$WORK/before.png"
region $dialog "$WORK/no_dialog.png"
click 67 56     # Setup/Save
wait_region $dialog "$WORK/dialog.png" differs "$WORK/no_dialog.png" || fail "Setup/Save did not open"
click 910 701   # the name field
press ctrl a
press BackSpace
type_text "long"
click 1083 701   # Save
away
wait_file "$WORK/long_images/long_003.png"
region $middle "$WORK/progress1.png"
same "$WORK/before.png" "$WORK/progress1.png" && fail "no progress window"
wait_region $middle "$WORK/progress2.png" differs "$WORK/progress1.png" || fail "the progress window did not move on"

press Escape
wait_log "Export cancelled: [0-9]* of 400 images written to"
alive || fail "Escape during the export quit the viewer"
written=$(ls "$WORK/long_images" | wc -l)
[ "$written" -lt 400 ] || fail "the export was not cancelled ($written images)"
grep -q "Export cancelled: $written of 400 images written to" "$WORK/stdout.txt" ||
  fail "the cancel message does not count the $written images: $(grep -i export "$WORK/stdout.txt")"
still_running 1
[ "$(ls "$WORK/long_images" | wc -l)" -eq "$written" ] || fail "images were written after the cancel"

wait_region $middle "$WORK/note.png" differs "$WORK/before.png" || fail "no note after the cancel"
press Escape    # dismisses the note
wait_region $middle "$WORK/after.png" equals "$WORK/before.png" || fail "Escape did not dismiss the note"
press Escape
wait_exit 5
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS"
echo "ok"
