#!/usr/bin/env bash
# The viewer starts, draws a window that is not one flat colour, and Escape ends it with status 0.
source "$(dirname "$0")/lib.sh"
start_viewer
screenshot "$WORK/shot.png"
colors=$(convert "$WORK/shot.png" -crop 1366x768+0+0 +repage -format %k info:)
[ "$colors" -gt 10 ] || fail "window is flat: $colors colours"
grep -q "Starting GLFW context, OpenGL 3.3" "$WORK/stdout.txt" || fail "no start-up message"
grep -q "Loading font " "$WORK/stdout.txt" || fail "no font message"
xdotool mousemove 300 300
xdotool key Escape
wait_exit 5
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS"
# The window layout is kept beside the settings, not in the folder the viewer started in.
[ -f "$HOME/.config/varnok-visualizer/imgui.ini" ] || fail "imgui.ini not written beside the settings"
[ ! -e "$WORK/imgui.ini" ] || fail "imgui.ini written in the working directory"
echo "ok"
