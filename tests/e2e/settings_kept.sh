#!/usr/bin/env bash
# Choices survive a restart: pixel mode chosen in one session is there in the next, kept
# in the configuration folder under HOME; a damaged settings file is ignored with a line
# in the log, and the viewer starts with its defaults.
source "$(dirname "$0")/lib.sh"
"$BUILD/varnok-generate" "$WORK/run.xlsx" 10 || fail "generator failed"
row=400x26+17+78
# The mode row once the run is shown (the title names it).
shown_row() { wait_title "run.xlsx, step 1/10$"; away; steady $row "$1" || fail "the mode row never settled"; }

start_viewer run.xlsx
shown_row "$WORK/block.png"
click 148 91    # Pixel
away
wait_region $row "$WORK/pixel.png" differs "$WORK/block.png" || fail "Pixel was not chosen"
steady $row "$WORK/pixel.png"
press Escape
wait_exit 5
settings="$HOME/.config/varnok-visualizer/settings.json"
grep -q '"block_mode": false' "$settings" || fail "pixel mode not saved: $(cat "$settings")"

start_viewer run.xlsx
shown_row "$WORK/again.png"
same "$WORK/pixel.png" "$WORK/again.png" || fail "pixel mode not restored"
# A choice is kept at once: a session killed without a chance to save keeps it.
click 228 91    # Grid
wait_until 5 grep -q '"grid": true' "$settings"
kill -9 "$VIEWER_PID"; wait "$VIEWER_PID" 2>/dev/null; VIEWER_PID=
grep -q '"grid": true' "$settings" || fail "grid not kept by a killed session: $(cat "$settings")"
grep -q '"block_mode": false' "$settings" || fail "pixel mode lost: $(cat "$settings")"

echo '{"block_mode": fals' > "$settings"
start_viewer run.xlsx
shown_row "$WORK/damaged.png"
same "$WORK/block.png" "$WORK/damaged.png" || fail "a damaged file did not leave the defaults"
grep -q "Settings file $settings ignored: it is damaged" "$WORK/stdout.txt" || fail "no log line: $(cat "$WORK/stdout.txt")"
press Escape
wait_exit 5
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS"
echo "ok"
