# Helpers for end-to-end tests: a fresh working directory, the viewer on an X display of
# its own (so that tests run side by side), screenshots and key presses through xdotool.
# Input waits for the frames that took it (the viewer counts its frames under
# VARNOK_FRAME_LOG), never for a guessed while.
set -u
BUILD=$(cd "$1" && pwd)
WORK=$(mktemp -d /tmp/varnok-e2e-XXXXXX)
# A home of its own: settings from other runs never reach a test, nor the other way.
export HOME="$WORK/home"
mkdir -p "$HOME"
unset XDG_CONFIG_HOME
export VARNOK_FRAME_LOG="$WORK/frames.txt"
VIEWER_PID=
XVFB_PID=
cleanup() {
  if [ -n "$VIEWER_PID" ] && kill -0 "$VIEWER_PID" 2>/dev/null; then kill "$VIEWER_PID" 2>/dev/null; fi
  if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null; wait "$XVFB_PID" 2>/dev/null; fi
  [ -n "${KEEP_WORK:-}" ] || rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  if [ -s "$WORK/stderr.txt" ]; then echo "viewer stderr:"; tail -n 40 "$WORK/stderr.txt"; fi
  exit 1
}

# ticks VAR SECONDS PER_SECOND: VAR set to SECONDS (whole or with a fraction) in ticks of
# 1/PER_SECOND s; anything but a number of seconds fails the test.
ticks() {
  [[ $2 =~ ^[0-9]+(\.[0-9]+)?$ ]] || fail "${FUNCNAME[1]}: '$2' is not a number of seconds"
  printf -v "$1" '%d' "$(awk -v s="$2" -v p="$3" 'BEGIN { printf "%d", s * p + 0.5 }')"
}

# own_display: a private X server for this test (SCREEN, else 1400x800x24: room for the 1366x768 window); DISPLAY names it.
# -noreset: by default the server resets when its last client leaves, and a tool that
# connects in that moment (the key release after the press that quit the viewer) fails.
own_display() {
  [ -n "$XVFB_PID" ] && return 0
  local fifo="$WORK/.display"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "${SCREEN:-1400x800x24}" -nolisten tcp -noreset 3>"$fifo" 2>"$WORK/xvfb.txt" &
  XVFB_PID=$!
  local number
  read -r -t 10 number < "$fifo" || fail "no X server started: $(cat "$WORK/xvfb.txt")"
  rm -f "$fifo"
  export DISPLAY=":$number"
}

# start_viewer [ARGS...]: starts the viewer in $WORK, waits for its window.
start_viewer() {
  own_display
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
  local tries; ticks tries "$1" 20; shift
  for _ in $(seq 1 "$tries"); do "$@" && return 0; sleep 0.05; done
  return 1
}
# wait_file PATH [SECONDS]: waits until the file exists (5 s).
wait_file() { wait_until "${2:-5}" test -f "$1" || fail "no file $1: $(ls "$(dirname "$1")" 2>&1)"; }
# wait_log PATTERN [SECONDS]: waits until the viewer's log (its standard output) has a line matching.
wait_log() { wait_until "${2:-5}" grep -q -- "$1" "$WORK/stdout.txt" || fail "the log never said '$1': $(tail -n 8 "$WORK/stdout.txt")"; }
alive() { [ -n "$VIEWER_PID" ] && kill -0 "$VIEWER_PID" 2>/dev/null; }
# still_running SECONDS: the viewer keeps running that long (what must not quit it).
still_running() {
  local tries; ticks tries "$1" 20
  for _ in $(seq 1 "$tries"); do alive || fail "the viewer quit"; sleep 0.05; done
  alive || fail "the viewer quit"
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
  local crop=$1 file=$2 how=$3 reference=$4 tries; ticks tries "${5:-5}" 10
  for _ in $(seq 1 "$tries"); do
    region "$crop" "$file"
    if [ "$how" = equals ]; then same "$file" "$reference" && return 0
    else same "$file" "$reference" || return 0; fi
    sleep 0.1
  done
  return 1
}

# frames: how many frames the viewer has run.
# FRAMES set to the count (read without starting a process: it is polled often).
read_frames() { FRAMES=0; local n=; read -r n 2>/dev/null < "$VARNOK_FRAME_LOG"; [ -n "$n" ] && FRAMES=$((10#$n)); return 0; }
frames() { read_frames; echo "$FRAMES"; }
frames_past() { read_frames; [ "$FRAMES" -ge "$1" ]; }
# after_frames FROM N: waits until the viewer has run N frames past frame FROM (10 s), or
# has ended (an input that quits it). FROM is read before the input is sent: a fast
# viewer may have run its frames before the sender returns.
after_frames() {
  local goal=$(( $1 + $2 ))
  for _ in $(seq 1 500); do
    frames_past "$goal" && return 0
    alive || return 0
    sleep 0.02
  done
  fail "the viewer ran too few frames in 10 s (frame $(frames), waiting for $goal)"
}

# Input: each move, click and key is followed by the frames that take it in (a press
# and its release are one frame down and one up, then the frame that acts on it).
# send N COMMAND...: runs COMMAND, then waits for N frames past those before it.
send() {
  [[ $1 =~ ^[0-9]+$ ]] || fail "send: '$1' is not a count of frames"
  read_frames
  local from=$FRAMES
  "${@:2}" || fail "'${*:2}' failed"
  after_frames "$from" "$1"
}
# move_to X Y: the pointer there, and the frames that saw it (none when it is there already:
# nothing moved, nothing wakes the viewer).
move_to() {
  [ "$(xdotool getmouselocation 2>/dev/null | cut -d' ' -f1-2)" = "x:$1 y:$2" ] && return 0
  send 2 xdotool mousemove "$1" "$2"
}
click() {
  xdotool windowfocus "$WINDOW" 2>/dev/null
  move_to "$1" "$2"
  send 3 xdotool click "${3:-1}"
}
press() { send 2 xdotool keydown "$@"; send 2 xdotool keyup "$@"; }
double_click() { move_to "$1" "$2"; send 4 xdotool click --repeat 2 --delay 80 1; }
# type_text TEXT: typed, each character taken in.
type_text() { send 2 xdotool type "$1"; }

# wait_exit SECONDS: waits for the viewer to end; sets EXIT_STATUS.
wait_exit() {
  local tries; ticks tries "$1" 10
  for _ in $(seq 1 "$tries"); do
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
away() { move_to 1300 740; }

# The window's title: "Varnok Visualizer [version V] - <file>, step k/N" with a run shown.
title() { xdotool getwindowname "$WINDOW" 2>/dev/null; }
# wait_title PATTERN [SECONDS]: waits until the title matches the grep pattern; fails after
# SECONDS (5) with what it shows.
wait_title() {
  local pattern=$1 tries; ticks tries "${2:-5}" 20
  for _ in $(seq 1 "$tries"); do
    title | grep -q -- "$pattern" && return 0
    sleep 0.05
  done
  fail "the title never matched '$pattern': $(title)"
}
# title_holds PATTERN SECONDS: the title keeps matching for SECONDS (what must not move
# on, as a paused run); fails at the first frame that shows otherwise.
title_holds() {
  local pattern=$1 tries; ticks tries "$2" 20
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
