#!/usr/bin/env bash
# Installs what building and running needs, then builds build/, the plain build of the
# library, the programs and the examples (no tests: scripts/test.sh builds those in
# build-test/ and build-asan/): every target, or the ones named (scripts/build.sh vemo2gl
# gallery).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh run
cmake -S . -B build >/dev/null
if [ $# -gt 0 ]; then
  cmake --build build -j "$(nproc)" --target "$@"
else
  cmake --build build -j "$(nproc)"
fi
