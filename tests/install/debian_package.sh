#!/usr/bin/env bash
# `cpack -G DEB`: the package's name and version, its dependencies from the shared
# libraries, its files under /usr, and the programs run from its extracted contents.
source "$(dirname "$0")/../e2e/lib.sh"
VERSION=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$BUILD/CPackConfig.cmake")
[ -n "$VERSION" ] || fail "no package version in CPackConfig.cmake"
(cd "$WORK" && cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$WORK/package" > cpack.txt 2>&1) ||
  fail "cpack: $(tail -n 5 "$WORK/cpack.txt")"
DEB="$WORK/package/varnok-visualizer_${VERSION}_$(dpkg --print-architecture).deb"
[ -f "$DEB" ] || fail "no $DEB: $(ls "$WORK/package")"
[ "$(dpkg-deb -f "$DEB" Version)" = "$VERSION" ] || fail "version $(dpkg-deb -f "$DEB" Version)"
[ "$(dpkg-deb -f "$DEB" Package)" = "varnok-visualizer" ] || fail "package name"
DEPENDS=$(dpkg-deb -f "$DEB" Depends)
for library in libglfw3 'libavcodec[0-9]*' 'libavformat[0-9]*' libegl1 libegl-mesa0 libgl1-mesa-dri; do
  echo "$DEPENDS" | grep -q "\(^\|, \)$library\( \|,\|$\)" || fail "Depends lacks $library: $DEPENDS"
done
dpkg-deb -f "$DEB" Recommends | grep -q fonts-liberation2 || fail "the font is not recommended"
for package in python3 python3-numpy; do
  echo "$DEPENDS" | grep -q "\(^\|, \)$package\( \|,\|$\)" || fail "Depends lacks $package: $DEPENDS"
done
dpkg-deb -f "$DEB" Recommends | grep -q python3-pandas || fail "pandas is not recommended"

# Every file under /usr, none elsewhere.
dpkg-deb -c "$DEB" | awk '{print $6}' > "$WORK/contents.txt"
grep -v '^\./usr/\|^\./$\|^\./usr$' "$WORK/contents.txt" && fail "files outside /usr"
for f in usr/bin/varnok-visualizer usr/bin/varnok-render usr/bin/varnok-plot usr/bin/varnok-dump usr/bin/varnok-fit usr/share/applications/varnok-visualizer.desktop \
         usr/share/man/man1/varnok-render.1 usr/share/man/man1/varnok-plot.1 usr/share/icons/hicolor/48x48/apps/varnok-visualizer.png \
         usr/lib/python3/dist-packages/varnok\.cpython-.*\.so; do
  grep -q "^\./$f\$" "$WORK/contents.txt" || fail "$f not in the package"
done

# The programs from the extracted package, without a display.
ROOT="$WORK/root"
dpkg-deb -x "$DEB" "$ROOT" || fail "dpkg-deb -x"
cd "$WORK"
run() { env -u DISPLAY -u WAYLAND_DISPLAY PATH="$ROOT/usr/bin:/usr/bin:/bin" \
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$@"; }
run varnok-render --version > version.txt || fail "varnok-render --version"
grep -q "^varnok-render (Varnok Visualizer) $VERSION$" version.txt || fail "--version: $(cat version.txt)"
run varnok-render --quiet --steps 150:150 --size 320x240 --format png,gif --out out \
  "$ROOT/usr/share/varnok-visualizer/examples/example_run.xlsx" || fail "render from the package failed"
[ -f out/example_run_150.png ] && [ -f out/example_run.gif ] || fail "render output: $(ls out)"
run varnok-visualizer --help | grep -q "Usage: varnok-visualizer" || fail "varnok-visualizer --help"
echo "ok"
