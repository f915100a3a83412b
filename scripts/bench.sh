#!/usr/bin/env bash
# Builds the benchmarks in three build types and runs each under a private Xvfb:
#   build-bench/          the default build type, RelWithDebInfo: what a plain
#                         `cmake -S . -B build`, run.sh, the install and
#                         add_subdirectory give, so what a game gets
#   build-bench-release/  Release (-O3 everywhere)
#   build-bench-debug/    Debug, a game's daily build, for the routines a game calls
#                         every frame
# Every figure is a multiple of one plain 640 x 480 blit measured in the same run, both
# medians of repetitions spread over the run (see below); the script ends with one table
# of the three side by side, after the default build's own output (its paired runs and
# the presentation against its SDL2 peer). The transitions run in two layouts, /0 fresh
# pages and /1 bitmaps from the heap (see bench/transitions_bench.cpp). Extra arguments
# go to Google Benchmark in every run (e.g. --benchmark_filter=sprite). Then the music
# streaming's peak memory for files of 10 s, 1 min and 10 min. VEMO_JOBS sets the
# build's parallel jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh test
jobs=${VEMO_JOBS:-$(nproc)}   # build jobs
build() {   # folder, build type
  cmake -S . -B "$1" -DVEMO_BENCHMARKS=ON -DCMAKE_BUILD_TYPE="$2" >/dev/null
  cmake --build "$1" -j "$jobs" --target vemo_bench bench_music_memory
}
build build-bench RelWithDebInfo
build build-bench-release Release
build build-bench-debug Debug

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The routines a game calls every frame, the blit they are read against among them.
per_frame='^(blit_640x480|collisione_toolkit|sprite_toolkit|livscroll_toolkit|dissolvenza_640x480|dissolvcas_640x480|dissolvworm_640x480|doublebuffering_alone|doppiobuffering_mode2)'
# Each benchmark runs five times (the blit, which every figure is divided by, 25 times),
# its repetitions spread in random order over the whole run among everyone else's; its
# figure is its median. So a spell of this shared machine running slower weighs on every
# row alike, rather than on the few measured in it, and each repetition gets its bitmaps
# afresh wherever the heap then puts them. A warm-up first keeps a slow first call (a
# texture made, a run started) out of the count of calls the repetitions are timed over:
# without it, a benchmark whose first call took longer than a repetition is meant to
# last was timed by single calls.
repeat=(--benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
        --benchmark_min_time=0.1 --benchmark_min_warmup_time=0.05
        --benchmark_report_aggregates_only=true)
scripts/with-xvfb.sh build-bench/bench/vemo_bench "${repeat[@]}" "$@" | tee "$work/default"
scripts/with-xvfb.sh build-bench-release/bench/vemo_bench "${repeat[@]}" "$@" >"$work/release"
scripts/with-xvfb.sh build-bench-debug/bench/vemo_bench "${repeat[@]}" \
  --benchmark_filter="$per_frame" "$@" >"$work/debug"

# The ratio table of each run, joined on the benchmark's name (the presentation's paired
# and peer runs have their own tables above).
ratios() {
  sed -n '/x 640x480 blit$/,/^$/p' "$1" | awk 'NR > 1 && NF == 2 && $1 !~ /manual_time/'
}
ratios "$work/default" >"$work/default.r"
ratios "$work/release" >"$work/release.r"
ratios "$work/debug" >"$work/debug.r"
echo
printf '%-48s %12s %12s %12s\n' "x 640x480 blit" "default" "Release" "Debug"
awk 'FILENAME == ARGV[1] { release[$1] = $2; next }
     FILENAME == ARGV[2] { debug[$1] = $2; next }
     { printf "%-48s %12s %12s %12s\n", $1, $2, ($1 in release) ? release[$1] : "-",
              ($1 in debug) ? debug[$1] : "-" }' \
  "$work/release.r" "$work/debug.r" "$work/default.r"

build-bench/bench/bench_music_memory "$work"
