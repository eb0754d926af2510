#!/usr/bin/env bash
# A long export leaves the window alive: its progress window changes while images are
# written, Escape cancels the export (and does not quit), no image follows the cancel,
# a note says how it ended, and the viewer then quits on Escape as usual.
source "$(dirname "$0")/lib.sh"
"$BUILD/varnok-generate" "$WORK/run.xlsx" 400 || fail "generator failed"
start_viewer run.xlsx
same() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = "0" ]; }
middle() { import -window root -crop 560x160+403+304 +repage "$1"; }

click 119 21    # Varnok Model tab
sleep 0.5
middle "$WORK/before.png"
click 67 56     # Setup/Save
sleep 0.4
click 960 567   # the name field
press ctrl a
press BackSpace
xdotool type "long"
sleep 0.3
click 852 598   # Save
xdotool mousemove 1300 740
for _ in $(seq 1 50); do [ -f "$WORK/long_images/long_003.png" ] && break; sleep 0.1; done
[ -f "$WORK/long_images/long_003.png" ] || fail "the export did not start"
middle "$WORK/progress1.png"
sleep 0.7
middle "$WORK/progress2.png"
same "$WORK/before.png" "$WORK/progress1.png" && fail "no progress window"
same "$WORK/progress1.png" "$WORK/progress2.png" && fail "the progress window did not move on"

press Escape
sleep 1
kill -0 "$VIEWER_PID" 2>/dev/null || fail "Escape during the export quit the viewer"
written=$(ls "$WORK/long_images" | wc -l)
[ "$written" -lt 400 ] || fail "the export was not cancelled ($written images)"
sleep 1
[ "$(ls "$WORK/long_images" | wc -l)" -eq "$written" ] || fail "images were written after the cancel"
grep -q "Export cancelled: $written of 400 images written to" "$WORK/stdout.txt" ||
  fail "no cancel message for $written images: $(grep -i export "$WORK/stdout.txt")"

middle "$WORK/note.png"
press Escape    # dismisses the note
sleep 0.3
middle "$WORK/after.png"
same "$WORK/note.png" "$WORK/after.png" && fail "no note after the cancel"
press Escape
wait_exit 5
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS"
echo "ok"
