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
  # Drawn: the tab bar's names show (an undrawn window is one flat colour).
  wait_until 10 drawn || fail "the window was never drawn"
  # Without a window manager nothing else hands the window the input focus.
  xdotool windowfocus "$WINDOW" 2>/dev/null || true
}
drawn() { [ "$(import -window root -crop 420x30+0+6 +repage -format %k info: 2>/dev/null || echo 0)" -gt 4 ]; }

# wait_until SECONDS COMMAND...: runs COMMAND every 0.05 s until it succeeds; false after SECONDS.
wait_until() {
  local tries=$(( $1 * 20 )); shift
  for _ in $(seq 1 "$tries"); do "$@" && return 0; sleep 0.05; done
  return 1
}
# wait_file PATH [SECONDS]: waits until the file exists (5 s).
wait_file() { wait_until "${2:-5}" test -f "$1" || fail "no file $1: $(ls "$(dirname "$1")" 2>&1)"; }
# wait_log PATTERN [SECONDS]: waits until the viewer's log (its standard output) has a line matching.
wait_log() { wait_until "${2:-5}" grep -q -- "$1" "$WORK/stdout.txt" || fail "the log never said '$1': $(tail -n 8 "$WORK/stdout.txt")"; }
alive() { kill -0 "$VIEWER_PID" 2>/dev/null; }
# still_running SECONDS: the viewer keeps running that long (what must not quit it).
still_running() {
  for _ in $(seq 1 $(( $1 * 20 ))); do alive || fail "the viewer quit"; sleep 0.05; done
}

# A command that must end with status 2 (bad usage) and say EXPECTED (a fixed text) on
# standard error; its output goes to out.txt and err.txt in the working directory.
bad_usage_of() {  # PROGRAM EXPECTED ARGS...
  local program=$1 expected=$2; shift 2
  "$program" "$@" > out.txt 2> err.txt
  local status=$?
  [ "$status" -eq 2 ] || fail "'$*' ended with $status, not 2"
  grep -qF -- "$expected" err.txt || fail "'$*' said: $(head -3 err.txt)"
}

# Regions of the screen, as WxH+X+Y.
same() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = "0" ]; }
region() { import -window root -crop "$1" +repage "$2"; }
# wait_region CROP FILE differs|equals REFERENCE [SECONDS]: polls the region into FILE
# until it differs from (or equals) REFERENCE; false after SECONDS (5).
wait_region() {
  local crop=$1 file=$2 how=$3 reference=$4 tries=$(( ${5:-5} * 10 ))
  for _ in $(seq 1 "$tries"); do
    region "$crop" "$file"
    if [ "$how" = equals ]; then same "$file" "$reference" && return 0
    else same "$file" "$reference" || return 0; fi
    sleep 0.1
  done
  return 1
}

# Input is sampled once per frame, so buttons and keys are held for a few frames as a
# hand would.
click() { xdotool windowfocus "$WINDOW" 2>/dev/null; xdotool mousemove "$1" "$2"; sleep 0.15; xdotool click "${3:-1}"; sleep 0.15; }
press() { xdotool keydown "$@"; sleep 0.1; xdotool keyup "$@"; sleep 0.1; }
double_click() { xdotool mousemove "$1" "$2"; sleep 0.15; xdotool click --repeat 2 --delay 80 1; sleep 0.15; }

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
# The mouse out of the way (no tooltips, no hover).
away() { xdotool mousemove 1300 740; }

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
# steady CROP FILE: polls the region until two captures in a row agree (a hover or a
# highlight has faded); leaves it in FILE.
steady() {
  region "$1" "$WORK/.steady.png"
  for _ in $(seq 1 50); do
    sleep 0.1
    region "$1" "$2"
    same "$WORK/.steady.png" "$2" && return 0
    cp "$2" "$WORK/.steady.png"
  done
  return 1
}
