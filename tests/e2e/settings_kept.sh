#!/usr/bin/env bash
# Choices survive a restart: pixel mode chosen in one session is there in the next, kept
# in the configuration folder under HOME; a damaged settings file is ignored with a line
# in the log, and the viewer starts with its defaults.
source "$(dirname "$0")/lib.sh"
"$BUILD/varnok-generate" "$WORK/run.xlsx" 10 || fail "generator failed"
row() { xdotool mousemove 1300 740; sleep 0.4; import -window root -crop 400x26+17+78 +repage "$1"; }
same() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = "0" ]; }

start_viewer run.xlsx
row "$WORK/block.png"
click 148 91    # Pixel
row "$WORK/pixel.png"
same "$WORK/block.png" "$WORK/pixel.png" && fail "Pixel was not chosen"
press Escape
wait_exit 5
settings="$HOME/.config/varnok-visualizer/settings.json"
grep -q '"block_mode": false' "$settings" || fail "pixel mode not saved: $(cat "$settings")"

start_viewer run.xlsx
row "$WORK/again.png"
same "$WORK/pixel.png" "$WORK/again.png" || fail "pixel mode not restored"
# A choice is kept at once: a session killed without a chance to save keeps it.
click 228 91    # Grid
sleep 0.5
kill -9 "$VIEWER_PID"; wait "$VIEWER_PID" 2>/dev/null; VIEWER_PID=
grep -q '"grid": true' "$settings" || fail "grid not kept by a killed session: $(cat "$settings")"
grep -q '"block_mode": false' "$settings" || fail "pixel mode lost: $(cat "$settings")"

echo '{"block_mode": fals' > "$settings"
start_viewer run.xlsx
row "$WORK/damaged.png"
same "$WORK/block.png" "$WORK/damaged.png" || fail "a damaged file did not leave the defaults"
grep -q "Settings file $settings ignored: it is damaged" "$WORK/stdout.txt" || fail "no log line: $(cat "$WORK/stdout.txt")"
press Escape
wait_exit 5
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS"
echo "ok"
