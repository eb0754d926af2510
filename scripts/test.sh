#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite under Xvfb: once in
# build/, once more with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --test

run_suite() {
  local dir=$1 skip=$2
  shift 2
  scripts/build.sh "$dir" "$@"
  # One private X server for the GL tests (their windows are hidden); each end-to-end test
  # starts one of its own. Three at a time: the end-to-end tests wait on the viewer.
  xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --test-dir "$dir" --output-on-failure -j3 --timeout 300 ${skip:+-LE "$skip"}
}

run_suite build ""
export ASAN_OPTIONS=abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The packaging tests check files, not memory: not run again under the sanitizers.
run_suite build-asan install -DVARNOK_SANITIZE=ON
