#!/usr/bin/env bash
# Makes the README's pictures with the project's own programs: a screenshot of the viewer
# on the bundled example (its last step, under a private X server) and the chamber figure
# of that step as varnok-render draws it.
#   docs/make-pictures.sh [BUILD_DIR]      (build/ by default; writes into docs/)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=$(cd "${1:-build}" && pwd)
DOCS=$(pwd)/docs
WORK=$(mktemp -d /tmp/varnok-pictures-XXXXXX)
XVFB_PID= VIEWER_PID=
finish() {
  [ -n "$VIEWER_PID" ] && kill "$VIEWER_PID" 2>/dev/null
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  rm -rf "$WORK"
}
trap finish EXIT
export HOME="$WORK/home" VARNOK_FRAME_LOG="$WORK/frames.txt"
unset XDG_CONFIG_HOME
mkdir -p "$HOME"
cp examples/example_run.xlsx "$WORK/"

# The chamber figure of the last step, labelled, with its key.
"$BUILD/varnok-render" --quiet --labels --key --steps 150:150 --size 1100x620 --out "$WORK/figure" \
  "$WORK/example_run.xlsx"
cp "$WORK/figure/example_run_150.png" "$DOCS/figure.png"

# The viewer on a display of its own, at the last step.
mkfifo "$WORK/display"
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp -noreset 3>"$WORK/display" 2>/dev/null &
XVFB_PID=$!
read -r number < "$WORK/display"
export DISPLAY=":$number"
(cd "$WORK" && exec "$BUILD/varnok-visualizer" example_run.xlsx > viewer.txt 2>&1) &
VIEWER_PID=$!
for _ in $(seq 1 200); do
  xdotool search --name "example_run.xlsx, step 1/150" > /dev/null 2>&1 && break
  sleep 0.05
done
window=$(xdotool search --name "Varnok Visualizer" | head -n 1)
xdotool windowfocus "$window"
xdotool mousemove 1300 740 key End
for _ in $(seq 1 200); do
  xdotool getwindowname "$window" | grep -q "step 150/150" && break
  sleep 0.05
done
# Drawn: two frames past the one that showed the step.
frames() { cat "$VARNOK_FRAME_LOG" 2>/dev/null || echo 0; }
goal=$(( 10#$(frames) + 2 ))
for _ in $(seq 1 100); do [ $(( 10#$(frames) )) -ge "$goal" ] && break; sleep 0.05; done
import -window root -crop 1366x768+0+0 +repage "$DOCS/screenshot.png"
echo "wrote $DOCS/screenshot.png and $DOCS/figure.png"
