#!/usr/bin/env bash
# Installs what is missing, builds, and opens the viewer on the bundled example run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build
cd examples
exec ../build/varnok-visualizer example_run.xlsx
