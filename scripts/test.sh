#!/usr/bin/env bash
# Installs what is missing, builds the project and its tests twice (plain in build-test/,
# and with AddressSanitizer and UBSan in build-asan/) and runs every test of both builds
# under a private Xvfb. build/, where build.sh and run.sh build the programs alone, is
# left as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh test

jobs=$(nproc)
cmake -S . -B build-test -DVEMO_TESTS=ON >/dev/null
cmake --build build-test -j "$jobs"
cmake -S . -B build-asan -DVEMO_TESTS=ON -DVEMO_SANITIZE=ON >/dev/null
cmake --build build-asan -j "$jobs"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/tests/support/lsan.supp:print_suppressions=0"
status=0
scripts/with-xvfb.sh ctest --test-dir build-test -j "$jobs" --output-on-failure || status=1
scripts/with-xvfb.sh ctest --test-dir build-asan -j "$jobs" --output-on-failure || status=1
exit $status
