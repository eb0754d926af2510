#!/usr/bin/env bash
# bench-long-run: the first picture of a long run and what it costs: a generated run of
# STEPS steps (100000 by default) drawn by varnok-render (one picture of the last step,
# no display) and, under an X display, opened by the viewer (until it has loaded and drawn
# it); wall time and peak memory of each, as fresh processes.
#   xvfb-run -a -s "-screen 0 1920x1080x24" bench/bench_long_run.sh build [STEPS]
set -u
BUILD=$(cd "${1:-build}" && pwd)
STEPS=${2:-100000}
WORK=$(mktemp -d /tmp/bench-long-run-XXXXXX)
export HOME="$WORK" XDG_CONFIG_HOME="$WORK/config"
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"
"$BUILD/varnok-generate" run.xlsx "$STEPS" > /dev/null || exit 1
peak() { sed -n 's/.*Maximum resident set size (kbytes): //p' "$1" | awk '{printf "%.0f", $1 / 1024}'; }
wall() { date +%s.%N; }

t0=$(wall)
env -u DISPLAY /usr/bin/time -v "$BUILD/varnok-render" --quiet --steps "$STEPS:$STEPS" --out pictures run.xlsx 2> render.txt || {
  cat render.txt; exit 1; }
render_s=$(echo "$(wall) - $t0" | bc -l)
line="bench-long-run steps=$STEPS workbook_mib=$(du -m run.xlsx | cut -f1) render_s=$(printf '%.2f' "$render_s") render_peak_mib=$(peak render.txt)"

if [ -n "${DISPLAY:-}" ]; then
  t0=$(wall)
  VARNOK_FRAME_LOG="$WORK/frames.txt" /usr/bin/time -v "$BUILD/varnok-visualizer" run.xlsx > viewer.out 2> viewer.txt &
  TIME_PID=$!
  for _ in $(seq 1 1200); do grep -q "loaded successfully" viewer.out 2>/dev/null && break; sleep 0.05; done
  viewer_s=$(echo "$(wall) - $t0" | bc -l)
  # Its first frames drawn: the viewer counts them.
  for _ in $(seq 1 200); do
    n=$(cat frames.txt 2>/dev/null)
    [ -n "$n" ] && [ "$((10#$n))" -ge 3 ] && break
    sleep 0.05
  done
  # The viewer is the child of time (which itself ignores SIGINT): ended by its own PID.
  VIEWER_PID=$(pgrep -P "$TIME_PID")
  [ -n "$VIEWER_PID" ] && kill -INT "$VIEWER_PID"
  wait "$TIME_PID"
  line="$line viewer_s=$(printf '%.2f' "$viewer_s") viewer_peak_mib=$(peak viewer.txt)"
fi
echo "$line"
