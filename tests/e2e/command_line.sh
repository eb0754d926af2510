#!/usr/bin/env bash
# The command line, without a display: --help and --version print and end with 0; an
# unknown option prints the usage and ends with 2.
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
for lib in "Dear ImGui 1\." "GLFW 3\." "libavcodec [0-9]"; do
  grep -q "^Libraries: .*$lib" out.txt || fail "--version does not name $lib: $(cat out.txt)"
done
for args in "--bogus" "-x" "--workbook=a.xlsx"; do
  viewer $args
  status=$?
  [ "$status" -eq 2 ] || fail "'$args': status $status"
  # One line that says what is wrong and where the help is, not the help itself.
  [ "$(wc -l < err.txt)" -eq 1 ] && grep -q "^varnok-visualizer: .*(see varnok-visualizer --help)$" err.txt \
    || fail "'$args': stderr said: $(cat err.txt)"
  [ ! -s out.txt ] || fail "'$args': the viewer started: $(cat out.txt)"
done
echo "ok"
