#!/usr/bin/env bash
# Installs what is missing, builds the project and runs the tour of the toolkit's
# routines from the folder that holds its pictures and tune. Space or Enter shows the
# next routine, Esc quits.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh

if [ -z "${DISPLAY:-}" ]; then
  cat >&2 <<MSG
run-tour: no display is set (DISPLAY is empty), so the tour has nowhere to open its window.
  On a desktop, run this command from a terminal of that desktop.
  Without one, the gallery shows each routine's pictures: docs/gallery/, remade by
  scripts/gallery.sh.
MSG
  exit 1
fi
cd build/data
exec ../src/tour/vemo2tour
