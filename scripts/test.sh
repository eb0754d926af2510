#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite under Xvfb: once in
# build/, once more with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --test

run_suite() {
  local dir=$1
  shift
  scripts/build.sh "$dir" "$@"
  # One private X server for the GL and end-to-end tests.
  xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --test-dir "$dir" --output-on-failure -j2 --timeout 300
}

run_suite build
export ASAN_OPTIONS=abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_suite build-asan -DVARNOK_SANITIZE=ON
