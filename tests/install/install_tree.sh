#!/usr/bin/env bash
# `cmake --install` into a temporary prefix: the programs run from there without the build
# tree (the tools without a display), the desktop entry and metainfo validate, the icons
# have their sizes, the man pages render and the completions complete.
source "$(dirname "$0")/../e2e/lib.sh"
PREFIX="$WORK/prefix"
cmake --install "$BUILD" --prefix "$PREFIX" > "$WORK/install.txt" 2>&1 || fail "install: $(tail -n 5 "$WORK/install.txt")"
SHARE="$PREFIX/share"
for f in bin/varnok-visualizer bin/varnok-render bin/varnok-plot bin/varnok-dump bin/varnok-fit share/applications/varnok-visualizer.desktop \
         share/metainfo/org.varnok.visualizer.metainfo.xml share/icons/hicolor/scalable/apps/varnok-visualizer.svg \
         share/varnok-visualizer/examples/example_run.xlsx; do
  [ -f "$PREFIX/$f" ] || fail "$f not installed"
done
desktop-file-validate "$SHARE/applications/varnok-visualizer.desktop" || fail "desktop entry does not validate"
grep -qx "Exec=varnok-visualizer %F" "$SHARE/applications/varnok-visualizer.desktop" || fail "desktop entry: Exec"
grep -q "^MimeType=application/vnd.openxmlformats-officedocument.spreadsheetml.sheet;" \
  "$SHARE/applications/varnok-visualizer.desktop" || fail "desktop entry: MimeType"
appstreamcli validate --no-net "$SHARE/metainfo/org.varnok.visualizer.metainfo.xml" > "$WORK/as.txt" 2>&1 ||
  fail "metainfo does not validate: $(cat "$WORK/as.txt")"
for size in 16 24 32 48 64 128 256; do
  icon="$SHARE/icons/hicolor/${size}x${size}/apps/varnok-visualizer.png"
  [ "$(identify -format %wx%h "$icon" 2>/dev/null)" = "${size}x${size}" ] || fail "icon $icon is not ${size}x${size}"
done

for program in varnok-visualizer varnok-render varnok-plot varnok-dump varnok-fit; do
  page="$SHARE/man/man1/$program.1"
  MANWIDTH=80 man -l "$page" > "$WORK/$program.man" 2>"$WORK/man.err" || fail "man -l $page: $(cat "$WORK/man.err")"
  grep -q "^NAME" "$WORK/$program.man" && grep -q -- "--version" "$WORK/$program.man" ||
    fail "man page of $program: $(head -n 20 "$WORK/$program.man")"
  [ -f "$SHARE/bash-completion/completions/$program" ] || fail "no completion for $program"
done

# The installed programs alone: no build tree on the path, no display.
cd "$WORK"
installed() { env -u DISPLAY -u WAYLAND_DISPLAY PATH="$PREFIX/bin:/usr/bin:/bin" \
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$@"; }
for program in varnok-visualizer varnok-render varnok-plot varnok-dump varnok-fit; do
  installed "$program" --version > version.txt || fail "$program --version failed"
  grep -q "[0-9]\+\.[0-9]\+\.[0-9]\+" version.txt || fail "$program --version: $(cat version.txt)"
done
installed varnok-render --quiet --labels --steps 1:2 --size 320x240 --out pictures \
  "$SHARE/varnok-visualizer/examples/example_run.xlsx" || fail "the installed varnok-render failed"
[ "$(identify -format %wx%h pictures/example_run_001.png 2>/dev/null)" = "320x240" ] ||
  fail "no picture of step 1: $(ls pictures)"
installed varnok-plot --x "magma temperature" --y "Melt MgO" --size 320x240 --out plot.png \
  "$SHARE/varnok-visualizer/examples/example_run.xlsx" 2> plot.err || fail "the installed varnok-plot failed: $(cat plot.err)"
[ "$(identify -format %wx%h plot.png 2>/dev/null)" = "320x240" ] || fail "no plot picture"
installed varnok-dump "$SHARE/varnok-visualizer/examples/example_run.xlsx" > run.json || fail "installed varnok-dump failed"
python3 -c "import json,sys; assert len(json.load(open(sys.argv[1]))['steps']) == 150" run.json || fail "dump of the example"
# The Python module from the prefix, by Debian's python3.
installed env PYTHONPATH="$PREFIX/lib/python3/dist-packages" /usr/bin/python3 -c "
import sys, varnok
run = varnok.load(sys.argv[1])
assert len(run) == 150 and run.table.shape[0] == 150, run
assert run.figure(150, size=(320, 240), key=False).to_array().shape == (240, 320, 4)
" "$SHARE/varnok-visualizer/examples/example_run.xlsx" 2> py.err || fail "the installed Python module failed: $(cat py.err)"

# Completions, as bash-completion loads them: by the command's name.
mkdir completing && cd completing && mkdir runs && touch a.xlsx b.XLSX notes.txt rocks.csv
complete_line() {  # complete_line FILE WORD... : what the completion offers for the last word
  local file=$1; shift
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(( $# - 1 ));
           $(complete -p "$1" | sed "s/.*-F \([^ ]*\) .*/\1/"); printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "' \
    _ "$SHARE/bash-completion/completions/$file" "$@"
}
COMPLETIONS="$SHARE/bash-completion/completions"
check_completion() {  # check_completion EXPECTED FILE WORD...
  local expected=$1 got; shift
  got=$(complete_line "$@")
  [ "$got" = "$expected" ] || fail "completion of '$*': '$got', expected '$expected'"
}
check_completion "gif mp4 pdf png svg " varnok-render varnok-render --format ""
check_completion "--mode " varnok-render varnok-render --mo
check_completion "a.xlsx b.XLSX runs " varnok-render varnok-render --labels ""
check_completion "runs " varnok-render varnok-render --out ""
check_completion "a.xlsx b.XLSX runs " varnok-dump varnok-dump ""
check_completion "a.xlsx b.XLSX rocks.csv runs " varnok-fit varnok-fit ""
check_completion "--as-given " varnok-fit varnok-fit --as
check_completion "both lines points " varnok-plot varnok-plot --style ""
check_completion "step temperature " varnok-render varnok-render --compare --by ""
check_completion "a.xlsx b.XLSX runs " varnok-plot varnok-plot --y "Melt MgO" ""
check_completion "--help --version " varnok-visualizer varnok-visualizer --
echo "ok"
