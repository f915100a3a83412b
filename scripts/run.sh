#!/usr/bin/env bash
# Installs what is missing, builds build/ (the plain build, no tests) and runs one of the
# programs from the folder that holds its pictures and tune:
#   scripts/run.sh demo    the demo: arrow keys move the ball, Esc quits
#   scripts/run.sh tour    the tour of the toolkit's routines: Space or Enter shows the
#                          next routine, Esc quits
set -euo pipefail
usage() { echo "usage: $0 demo|tour" >&2; exit 2; }
[ $# -eq 1 ] || usage
case $1 in
  demo) target=vemo2gl binary=src/vemo2gl/vemo2gl
        headless="see the demo under Xvfb: scripts/screenshot.sh walks the ball right
  for a moment and writes what the screen showed to a PNG file." ;;
  tour) target=vemo2tour binary=src/tour/vemo2tour
        headless="the gallery shows each routine's pictures: docs/gallery/, remade by
  scripts/gallery.sh." ;;
  *) usage ;;
esac
cd "$(dirname "$0")/.."
scripts/build.sh "$target"

if [ -z "${DISPLAY:-}" ]; then
  cat >&2 <<MSG
run: no display is set (DISPLAY is empty), so the $1 has nowhere to open its window.
  On a desktop, run this command from a terminal of that desktop.
  Without one, $headless
MSG
  exit 1
fi
cd build/data
exec "../$binary"
