#!/usr/bin/env bash
# Remakes data/vemo2tour.mp3, the tour's music: tools/tune.cpp synthesizes the tune as
# raw 16-bit mono samples and lame encodes them at 56 kbit/s. The result is committed,
# so building the project needs neither step.
set -euo pipefail
cd "$(dirname "$0")/.."
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
c++ -std=c++17 -O2 -Wall -Wextra -o "$tmp/tune" tools/tune.cpp
"$tmp/tune" >"$tmp/tune.raw"
# lame's stderr is dropped: its libsndfile build warns about raw input on every run.
lame --quiet -r -s 44.1 --bitwidth 16 --signed --little-endian -m m -b 56 \
     --tt "vemo2tour" "$tmp/tune.raw" data/vemo2tour.mp3 2>/dev/null ||
  { echo "make-tune: lame could not encode the tune" >&2; exit 1; }
ls -l data/vemo2tour.mp3
