#!/usr/bin/env bash
# bench-idle: the viewer's CPU use on the model tab of a 2000-step run, no animation, read
# from /proc over ten seconds: in block mode at step 1 with no input, then with the pointer
# moving over the panels where nothing answers it; in pixel mode at the last step with no
# input, where the newest pixels pulse. Run under an X display:
#   xvfb-run -a -s "-screen 0 1920x1080x24" bench/bench_idle.sh build
set -u
BUILD=$(cd "${1:-build}" && pwd)
WORK=$(mktemp -d /tmp/bench-idle-XXXXXX)
export HOME="$WORK" XDG_CONFIG_HOME="$WORK/config"   # the default settings
trap 'kill "$PID" 2>/dev/null; wait "$PID" 2>/dev/null; rm -rf "$WORK"' EXIT
"$BUILD/varnok-generate" "$WORK/run.xlsx" 2000 || exit 1
(cd "$WORK" && exec "$BUILD/varnok-visualizer" run.xlsx > /dev/null 2>&1) &
PID=$!
for _ in $(seq 1 100); do
  WINDOW=$(xdotool search --name "Varnok Visualizer" 2>/dev/null | head -n 1)
  [ -n "$WINDOW" ] && break
  sleep 0.1
done
[ -n "${WINDOW:-}" ] || { echo "no window"; exit 1; }
sleep 1
xdotool windowfocus "$WINDOW" 2>/dev/null
xdotool mousemove 119 21 click 1   # the model tab
sleep 0.5
xdotool mousemove 1300 740         # the pointer rests, off the controls
sleep 2
ticks() { awk '{print $14 + $15}' "/proc/$PID/stat"; }
hz=$(getconf CLK_TCK)
measure() {
  local t0 s0 t1 s1
  t0=$(ticks); s0=$(date +%s.%N)
  sleep 10
  t1=$(ticks); s1=$(date +%s.%N)
  echo "bench-idle mode=$1 seconds=10 cpu_percent=$(echo "($t1 - $t0) * 100 / $hz / ($s1 - $s0)" | bc -l | xargs printf '%.2f')"
}
measure block
# The pointer moving some 60 times a second over the panels, where nothing answers it.
moves=()
for i in $(seq 0 639); do moves+=(mousemove $((1200 + i % 100)) $((700 + (i / 100) % 40)) sleep 0.016); done
xdotool "${moves[@]}" & MOVER=$!
measure block_pointer_moving
kill "$MOVER" 2>/dev/null; wait "$MOVER" 2>/dev/null
xdotool mousemove 1300 740
# Held a moment, as a hand would: input is sampled once per frame.
xdotool keydown End; sleep 0.1; xdotool keyup End        # the last step
for _ in $(seq 1 100); do xdotool getwindowname "$WINDOW" | grep -q "step 2000/2000$" && break; sleep 0.05; done
# The chamber as block mode draws it; pixel mode shows once it differs.
import -window root -crop 600x500+20+200 +repage "$WORK/block.png"
xdotool mousemove 148 91; sleep 0.2; xdotool click 1     # Pixel
xdotool mousemove 1300 740
for _ in $(seq 1 50); do
  import -window root -crop 600x500+20+200 +repage "$WORK/now.png"
  [ "$(compare -metric AE "$WORK/block.png" "$WORK/now.png" null: 2>&1)" != "0" ] && break
  sleep 0.1
done
measure pixel_pulse
