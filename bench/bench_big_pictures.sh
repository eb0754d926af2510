#!/usr/bin/env bash
# bench-big-pictures: the peak memory of 4096 x 4096 pictures made without a display, as
# fresh processes: varnok-render's chamber picture (PNG) of step 2000 of a 2000-step run,
# its comparison of that run with a 5000-step one, and varnok-plot's plot of it as PNG,
# SVG and PDF. The budget of each is 1 GiB (1024 MiB).
#   bench/bench_big_pictures.sh build
set -u
BUILD=$(cd "${1:-build}" && pwd)
WORK=$(mktemp -d /tmp/bench-big-pictures-XXXXXX)
export HOME="$WORK" XDG_CONFIG_HOME="$WORK/config"
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"
"$BUILD/varnok-generate" run.xlsx 2000 > /dev/null || exit 1
"$BUILD/varnok-generate" other.xlsx 5000 --seed 2 > /dev/null || exit 1
peak() { sed -n 's/.*Maximum resident set size (kbytes): //p' "$1" | awk '{printf "%.0f", $1 / 1024}'; }
measure() {
  local name=$1; shift
  env -u DISPLAY /usr/bin/time -v "$@" > /dev/null 2> "$name.txt" || { cat "$name.txt"; exit 1; }
  line="$line ${name}_mib=$(peak "$name.txt")"
}
line="bench-big-pictures size=4096x4096"
measure render "$BUILD/varnok-render" --quiet --steps 2000:2000 --size 4096x4096 --out render run.xlsx
measure compare "$BUILD/varnok-render" --quiet --compare --steps 2000:2000 --size 4096x4096 --out compare run.xlsx other.xlsx
for format in png svg pdf; do
  measure "plot_$format" "$BUILD/varnok-plot" --y "Melt MgO" --size 4096x4096 --out "plot.$format" run.xlsx
done
echo "$line"
