#!/usr/bin/env bash
# varnok-render's command line without a display: usage, bad options, a failing workbook
# among good ones, exit statuses and the progress lines.
source "$(dirname "$0")/lib.sh"
cd "$WORK"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
unset DISPLAY WAYLAND_DISPLAY
R="$BUILD/varnok-render"

"$R" --help > help.txt 2>&1 || fail "--help ended with $?"
for word in --out --steps --mode --size --labels --grid --outline --background --format --fps --quiet; do
  grep -q -- "$word" help.txt || fail "--help does not mention $word"
done

# Bad usage: status 2, a line saying what is wrong, nothing rendered.
"$BUILD/varnok-generate" run.xlsx 12 > /dev/null || fail "generator"
bad_usage() { bad_usage_of "$R" "$@"; }
bad_usage "workbooks is required"
bad_usage "--bogus" --bogus run.xlsx
bad_usage "--size 10: expected WxH" --size 10 run.xlsx
bad_usage "--size 0x500" --size 0x500 run.xlsx
bad_usage "from 16x160 to 4096x4096 pixels" --size 4097x500 run.xlsx
bad_usage "--steps 5:1" --steps 5:1 run.xlsx
bad_usage "--background 1,2" --background 1,2 run.xlsx
bad_usage "--background 0,0,256" --background 0,0,256 run.xlsx
bad_usage "jpg" --format jpg run.xlsx
bad_usage "--mode" --mode wire run.xlsx
bad_usage "--fps" --fps 0 run.xlsx
bad_usage "--fps: Value 61 not in range 1 to 60" --fps 61 run.xlsx  # the viewer's range
bad_usage "--fps 60: GIF movies play at most 50 frames a second" --fps 60 --format gif run.xlsx
bad_usage "--caption and --no-caption exclude each other" --caption --no-caption run.xlsx
bad_usage "--compare writes png, mp4 or gif, not svg or pdf" --compare --format svg run.xlsx run.xlsx
# Numbers past the integers' range are refused, not wrapped.
bad_usage "--size 4294967312x200" --size 4294967312x200 run.xlsx
bad_usage "--size 1366x4294967064" --size 1366x4294967064 run.xlsx
bad_usage "--background 4294967296,0,0" --background 4294967296,0,0 run.xlsx
bad_usage "--size -1366x768" --size -1366x768 run.xlsx
cp run.xlsx other.xlsx
bad_usage "--compare takes two to four workbooks, not 1" --compare run.xlsx
bad_usage "--compare takes two to four workbooks, not 5" --compare run.xlsx other.xlsx run.xlsx other.xlsx run.xlsx
bad_usage "--size 320x180: 2 chambers side by side need at least 248x208 pixels" --compare --size 320x180 run.xlsx other.xlsx
bad_usage "--by, --temperatures and --own-scale go with --compare" --by step run.xlsx
bad_usage "--temperatures 1200:800: expected T0:T1:dT" --compare --temperatures 1200:800 run.xlsx other.xlsx
bad_usage "--temperatures and --steps exclude each other" --compare --temperatures 1200:800:10 --steps 1:2 run.xlsx other.xlsx
[ -e run_render ] || [ -e run_compare ] && fail "bad usage rendered something"
# Side by side at magma temperatures: a picture for each.
"$R" --quiet --compare --temperatures 1250:1150:50 --size 400x300 run.xlsx other.xlsx 2> err.txt || fail "--compare: $(cat err.txt)"
[ "$(ls run_compare | tr '\n' ' ')" = "compare_1.png compare_2.png compare_3.png " ] || fail "--compare made: $(ls run_compare)"
[ "$(identify -format "%w x %h" run_compare/compare_2.png)" = "400 x 300" ] || fail "compare_2.png is not 400 x 300"
rm -rf run_compare other.xlsx

# Options take one value each: workbooks may follow any option, in any order.
cp run.xlsx other.xlsx
for args in "--format png run.xlsx other.xlsx" "run.xlsx --format png other.xlsx" "run.xlsx other.xlsx --format png" \
            "--format png,gif run.xlsx other.xlsx" "--format png --format gif run.xlsx other.xlsx" \
            "--out orders --format gif run.xlsx other.xlsx"; do
  rm -rf run_render other_render orders
  "$R" --quiet --steps 1:2 --size 200x200 $args > out.txt 2> err.txt || fail "'$args' ended with $?: $(head -3 err.txt)"
  case "$args" in
    --out*) [ "$(ls orders | tr '\n' ' ')" = "other.gif run.gif " ] || fail "'$args' made: $(ls orders)" ;;
    *gif*) [ -f run_render/run.gif ] && [ -f other_render/other.gif ] && [ -f other_render/other_01.png ] ||
             fail "'$args' made: $(ls run_render other_render)" ;;
    *) [ -f run_render/run_01.png ] && [ -f other_render/other_02.png ] || fail "'$args' made: $(ls run_render other_render)" ;;
  esac
done
rm -rf run_render other_render orders other.xlsx

# A broken workbook between two good ones: the good ones are rendered, the broken one is
# named with the viewer's message, status 1. Not a terminal: one line per workbook.
printf 'not a zip' > broken.xlsx
cp run.xlsx second.xlsx
"$R" --steps 1:3 --size 200x200 run.xlsx broken.xlsx missing.xlsx second.xlsx > out.txt 2> err.txt
status=$?
[ "$status" -eq 1 ] || fail "a failing workbook gave status $status"
grep -q "^broken.xlsx: not rendered: .*broken.xlsx" err.txt || fail "no message for broken.xlsx: $(cat err.txt)"
grep -qx "missing.xlsx: not rendered: File not found: missing.xlsx" err.txt || fail "no message for missing.xlsx: $(cat err.txt)"
grep -q "^run.xlsx: 3 steps in .* s into run_render" err.txt || fail "no line for run.xlsx: $(cat err.txt)"
grep -q "^second.xlsx: 3 steps in .* s into second_render" err.txt || fail "no line for second.xlsx: $(cat err.txt)"
[ "$(ls run_render)" = $'run_01.png\nrun_02.png\nrun_03.png' ] || fail "run_render holds: $(ls run_render)"
[ "$(ls second_render | wc -l)" -eq 3 ] || fail "second_render holds: $(ls second_render)"
[ -e broken_render ] && fail "a folder was made for the broken workbook"

# Each failing workbook keeps its own message, however many fail in one call; a symbolic
# link loop says so.
ln -s loop.xlsx loop.xlsx
names=$(for i in $(seq 1 5003); do printf 'gone%04d.xlsx ' "$i"; done)
"$R" $names loop.xlsx > out.txt 2> err.txt
[ $? -eq 1 ] || fail "5003 missing workbooks: not status 1"
[ "$(grep -c '^gone[0-9]*.xlsx: not rendered: File not found: gone[0-9]*.xlsx$' err.txt)" -eq 5003 ] ||
  fail "not every missing workbook was named: $(grep -v 'File not found' err.txt | head -3)"
grep -qx "loop.xlsx: not rendered: File not opened: loop.xlsx (Too many levels of symbolic links)" err.txt ||
  fail "the link loop said: $(grep loop err.txt)"

# All good: status 0; --quiet says nothing; steps beyond the run fail that workbook.
"$R" --quiet --steps 2:2 --out chosen run.xlsx > out.txt 2> err.txt || fail "a good run ended with $?"
[ -s err.txt ] && fail "--quiet printed: $(cat err.txt)"
[ -s out.txt ] && fail "standard output holds: $(cat out.txt)"
[ "$(ls chosen)" = "run_02.png" ] || fail "--out chosen holds: $(ls chosen)"
"$R" --steps 20:30 run.xlsx > out.txt 2> err.txt
[ $? -eq 1 ] || fail "steps beyond the run did not fail"
grep -q "beyond the run's last step, 12" err.txt || fail "steps beyond the run said: $(cat err.txt)"

# On a terminal: a bar redrawn in place with the steps done, the rate and the time left.
script -qec "'$R' --steps 1:3 --size 200x200 --out tty run.xlsx" /dev/null > tty.txt 2>&1 || fail "on a terminal: $(cat tty.txt)"
tr '\r' '\n' < tty.txt | grep -Eq '^run.xlsx \[#+\] 3/3 steps  [0-9.]+ steps/s  0:00 left' || fail "no bar: $(cat -v tty.txt)"

# An output folder that cannot be made.
touch blocker
"$R" --out blocker/sub run.xlsx > out.txt 2> err.txt
[ $? -eq 1 ] || fail "an impossible folder did not fail"
grep -q "the folder blocker/sub could not be created" err.txt || fail "folder failure said: $(cat err.txt)"
# Every tool takes --help and --version first: varnok-generate writes no workbook named --help.
for tool in varnok-generate varnok-dump varnok-fit varnok-plot varnok-render; do
  "$BUILD/$tool" --help > help.txt 2>&1 || fail "$tool --help ended with $?"
  grep -q "Usage: $tool" help.txt || fail "$tool --help printed: $(head -3 help.txt)"
  "$BUILD/$tool" --version 2>&1 | grep -q "^$tool (Varnok Visualizer) " || fail "$tool --version"
done
[ ! -e ./--help ] && [ ! -e ./--version ] || fail "a tool wrote a file named after an option"
echo "ok"
