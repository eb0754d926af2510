#!/usr/bin/env bash
# Without a display the viewer says so and ends with status 255 (-1).
source "$(dirname "$0")/lib.sh"
cd "$WORK"
env -u DISPLAY -u WAYLAND_DISPLAY "$BUILD/varnok-visualizer" > out.txt 2>/dev/null
status=$?
[ "$status" -eq 255 ] || fail "exit status $status"
expected=$'Starting GLFW context, OpenGL 3.3\nFailed to initialize GLFW\nFailed to create GLFW window'
[ "$(cat out.txt)" = "$expected" ] || fail "output was: $(cat out.txt)"
echo "ok"
