#!/usr/bin/env bash
# The viewer starts, draws a window that is not one flat colour, and Escape ends it with
# status 0; SIGTERM ends it as closing the window does.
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

# SIGTERM closes the window as its close button does: settings and layout kept, status 143.
rm -f "$HOME/.config/varnok-visualizer/imgui.ini"
start_viewer
kill -TERM "$VIEWER_PID"
wait_exit 10
[ "$EXIT_STATUS" -eq 143 ] || fail "SIGTERM: exit status $EXIT_STATUS"
[ -f "$HOME/.config/varnok-visualizer/imgui.ini" ] || fail "SIGTERM: the layout was not kept"
echo "ok"
