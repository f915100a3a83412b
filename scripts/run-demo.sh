#!/usr/bin/env bash
# Installs what is missing, builds the project and runs the demo from the folder that
# holds its pictures. Arrow keys move the ball, Esc quits.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh

if [ -z "${DISPLAY:-}" ]; then
  cat >&2 <<MSG
run-demo: no display is set (DISPLAY is empty), so the demo has nowhere to open its window.
  On a desktop, run this command from a terminal of that desktop.
  Without one, see the demo under Xvfb: scripts/screenshot.sh walks the ball right
  for a moment and writes what the screen showed to a PNG file.
MSG
  exit 1
fi
cd build/data
exec ../src/vemo2gl/vemo2gl
