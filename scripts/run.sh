#!/usr/bin/env bash
# Installs what is missing, builds, and opens the viewer on the bundled example run. The
# viewer works in a folder of the user's data ($XDG_DATA_HOME/varnok-visualizer), so that
# its pictures and exports never land in the source tree.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" build
work="${XDG_DATA_HOME:-$HOME/.local/share}/varnok-visualizer"
mkdir -p "$work"
cd "$work"
exec "$root/build/varnok-visualizer" "$root/examples/example_run.xlsx"
