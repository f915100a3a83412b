#!/usr/bin/env bash
# Builds the benchmarks (Release, in build-bench/) and runs them under a private Xvfb.
# Every figure ends up in a table as a multiple of one plain 640 x 480 blit measured in
# the same run. Extra arguments go to Google Benchmark (e.g. --benchmark_filter=sprite).
# Then the music streaming's peak memory for files of 10 s, 1 min and 10 min.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh test
cmake -S . -B build-bench -DVEMO_BENCHMARKS=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench -j "$(nproc)" --target vemo_bench bench_music_memory
scripts/with-xvfb.sh build-bench/bench/vemo_bench "$@"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build-bench/bench/bench_music_memory "$work"
