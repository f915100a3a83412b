#!/usr/bin/env bash
# Remakes the README's pictures in docs/gallery/: builds the project and runs the gallery
# tool on the demo's pictures. It draws into memory bitmaps only, so it needs no display.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh gallery pictures
mkdir -p docs/gallery
build/gallery build/data docs/gallery
ls -l docs/gallery
