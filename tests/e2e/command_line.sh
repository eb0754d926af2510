#!/usr/bin/env bash
# The command line, without a display: --help and --version print and end with 0; an
# unknown option or a second workbook prints the usage and ends with 2.
source "$(dirname "$0")/lib.sh"
cd "$WORK"
viewer() { env -u DISPLAY -u WAYLAND_DISPLAY "$BUILD/varnok-visualizer" "$@" > out.txt 2> err.txt; }
viewer --help
[ $? -eq 0 ] || fail "--help: status $?"
grep -q "Usage: varnok-visualizer" out.txt || fail "--help printed: $(cat out.txt)"
grep -q -- "--version" out.txt || fail "--help does not list --version"
viewer --version
[ $? -eq 0 ] || fail "--version: status"
grep -q "^Varnok Visualizer [0-9]" out.txt || fail "--version printed: $(cat out.txt)"
for args in "--bogus" "-x" "a.xlsx b.xlsx"; do
  viewer $args
  status=$?
  [ "$status" -eq 2 ] || fail "'$args': status $status"
  grep -q "Usage: varnok-visualizer" err.txt || fail "'$args': no usage on stderr: $(cat err.txt)"
  [ ! -s out.txt ] || fail "'$args': the viewer started: $(cat out.txt)"
done
echo "ok"
