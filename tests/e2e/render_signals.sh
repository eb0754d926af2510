#!/usr/bin/env bash
# varnok-render's files are never half-written: interrupted, the job removes what it had
# not finished and keeps the earlier movies; two renders of runs named alike into one
# folder leave two whole movies; a movie that fails is the one named.
source "$(dirname "$0")/lib.sh"
cd "$WORK"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
unset DISPLAY WAYLAND_DISPLAY
R="$BUILD/varnok-render"
"$BUILD/varnok-generate" run.xlsx 400 > /dev/null || fail "generator"
hidden() { ls -A "$1" | grep '^\.' ; }

# SIGINT and SIGTERM in the middle of a movie: status 130 / 143, the earlier movies whole.
"$R" --quiet --steps 1:5 --size 320x240 --format mp4,gif --out out run.xlsx || fail "first render"
before=$(md5sum out/run.mp4 out/run.gif)
for signal in INT TERM; do
  "$R" --quiet --format mp4,gif --out out run.xlsx 2> err.txt &
  pid=$!
  # Waits until the new movie is being written (its temporary file is there).
  for _ in $(seq 1 200); do hidden out | grep -q '^\.run\.mp4\.' && break; sleep 0.05; done
  hidden out | grep -q '^\.run\.mp4\.' || fail "SIG$signal: the movie was never started"
  kill -s "$signal" "$pid"
  wait "$pid"
  status=$?
  expected=$([ "$signal" = INT ] && echo 130 || echo 143)
  [ "$status" -eq "$expected" ] || fail "SIG$signal: status $status, not $expected"
  grep -q "stopped; the unfinished files were removed" err.txt || fail "SIG$signal said: $(cat err.txt)"
  [ "$(md5sum out/run.mp4 out/run.gif)" = "$before" ] || fail "SIG$signal: the earlier movies changed"
  [ -z "$(hidden out)" ] || fail "SIG$signal left: $(hidden out)"
done

# Two runs named alike rendered into one folder at once: both movies whole.
mkdir a b
"$BUILD/varnok-generate" a/run.xlsx 60 > /dev/null && "$BUILD/varnok-generate" b/run.xlsx 90 > /dev/null || fail "generator"
"$R" --quiet --size 320x240 --format gif --out shared a/run.xlsx 2> err_a.txt & pid_a=$!
"$R" --quiet --size 320x240 --format gif --out shared b/run.xlsx 2> err_b.txt & pid_b=$!
wait "$pid_a" || fail "render a: $(cat err_a.txt)"
wait "$pid_b" || fail "render b: $(cat err_b.txt)"
frames=$(for f in shared/*.gif; do identify "$f" | wc -l; done | sort -n | tr '\n' ' ')
if [ "$frames" = "60 90 " ]; then
  grep -q "another render wrote shared/run.gif meanwhile: this one is shared/run (2).gif" err_a.txt err_b.txt ||
    fail "two movies without a word: $(cat err_a.txt err_b.txt)"
else
  [ "$frames" = "60 " ] || [ "$frames" = "90 " ] || fail "the movies hold $frames frames"
fi
[ -z "$(hidden shared)" ] || fail "left: $(hidden shared)"

# The GIF outgrows what the process may write: the GIF is named with the system's reason.
( trap '' XFSZ; ulimit -f 100; exec "$R" --quiet --size 320x240 --format mp4,gif --out big run.xlsx ) 2> err.txt
[ $? -eq 1 ] || fail "a movie over the file size limit did not fail"
grep -q "^run.xlsx: not rendered: the movie big/run.gif could not be written (File too large)" err.txt ||
  fail "the failure said: $(cat err.txt)"
[ -z "$(ls -A big)" ] || fail "a failed job left: $(ls -A big)"
echo "ok"
