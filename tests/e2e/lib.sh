# Helpers for end-to-end tests: a fresh working directory, the viewer under the
# current X display, screenshots and key presses through xdotool.
set -u
BUILD=$(cd "$1" && pwd)
WORK=$(mktemp -d /tmp/varnok-e2e-XXXXXX)
# A home of its own: settings from other runs never reach a test, nor the other way.
export HOME="$WORK/home"
mkdir -p "$HOME"
unset XDG_CONFIG_HOME
VIEWER_PID=
cleanup() {
  if [ -n "$VIEWER_PID" ] && kill -0 "$VIEWER_PID" 2>/dev/null; then kill "$VIEWER_PID" 2>/dev/null; fi
  [ -n "${KEEP_WORK:-}" ] || rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  if [ -s "$WORK/stderr.txt" ]; then echo "viewer stderr:"; tail -n 40 "$WORK/stderr.txt"; fi
  exit 1
}

# start_viewer [ARGS...]: starts the viewer in $WORK, waits for its window.
start_viewer() {
  # Under AddressSanitizer: the Mesa driver is unloaded at exit, so its few one-time
  # allocations show as leaks without names to suppress; leak checks stay on elsewhere.
  (cd "$WORK" && ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" exec "$BUILD/varnok-visualizer" "$@" >"$WORK/stdout.txt" 2>"$WORK/stderr.txt") &
  VIEWER_PID=$!
  for _ in $(seq 1 100); do
    WINDOW=$(xdotool search --name "Varnok Visualizer" 2>/dev/null | head -n 1)
    [ -n "$WINDOW" ] && break
    sleep 0.1
  done
  [ -n "${WINDOW:-}" ] || fail "no window appeared; stdout: $(cat "$WORK/stdout.txt"); stderr: $(head -c 3000 "$WORK/stderr.txt")"
  sleep 1.5
  # Without a window manager nothing else hands the window the input focus.
  xdotool windowfocus "$WINDOW" 2>/dev/null || true
}

# Input is sampled once per frame, so buttons and keys are held for a few frames as a
# hand would.
click() { xdotool windowfocus "$WINDOW" 2>/dev/null; xdotool mousemove "$1" "$2"; sleep 0.15; xdotool click "${3:-1}"; sleep 0.15; }
press() { xdotool keydown "$@"; sleep 0.1; xdotool keyup "$@"; sleep 0.1; }

# wait_exit SECONDS: waits for the viewer to end; sets EXIT_STATUS.
wait_exit() {
  for _ in $(seq 1 $(( $1 * 10 ))); do
    kill -0 "$VIEWER_PID" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$VIEWER_PID" 2>/dev/null && fail "viewer still running after $1 s"
  wait "$VIEWER_PID"
  EXIT_STATUS=$?
  VIEWER_PID=
}

screenshot() { import -window root "$1"; }

# The window's title: "Varnok Visualizer [version V] - <file>, step k/N" with a run shown.
title() { xdotool getwindowname "$WINDOW" 2>/dev/null; }
# wait_title PATTERN [SECONDS]: waits until the title matches the grep pattern; fails after
# SECONDS (5) with what it shows.
wait_title() {
  local pattern=$1 tries=$(( ${2:-5} * 20 ))
  for _ in $(seq 1 "$tries"); do
    title | grep -q -- "$pattern" && return 0
    sleep 0.05
  done
  fail "the title never matched '$pattern': $(title)"
}
# title_holds PATTERN SECONDS: the title keeps matching for SECONDS (what must not move
# on, as a paused run); fails at the first frame that shows otherwise.
title_holds() {
  local pattern=$1 tries=$(( $2 * 20 ))
  for _ in $(seq 1 "$tries"); do
    title | grep -q -- "$pattern" || fail "the title left '$pattern': $(title)"
    sleep 0.05
  done
}
# The step the title names.
title_step() { title | sed -n 's/.*, step \([0-9]*\)\/[0-9]*$/\1/p'; }
