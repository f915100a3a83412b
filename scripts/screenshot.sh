#!/usr/bin/env bash
# Shows the demo without a desktop: builds it, runs it under a private Xvfb, walks the
# ball right for a moment with real key events, and saves what the window showed.
#   scripts/screenshot.sh [OUTPUT.png]   to that file, or to a new temporary file
#   scripts/screenshot.sh --readme       remakes the README's picture, docs/demo.png
# It says where the picture went.
set -euo pipefail
usage() { echo "usage: $0 [OUTPUT.png | --readme]" >&2; exit 2; }
cd "$(dirname "$0")/.."

if [ -z "${VEMO_IN_XVFB:-}" ]; then
  [ $# -le 1 ] || usage
  case "${1:-}" in
    --readme) out=$PWD/docs/demo.png ;;
    -*) usage ;;
    "") out=$(mktemp --tmpdir vemo2gl-XXXXXX.png) ;;
    *) out=$(realpath -m "$1") ;;
  esac
  mkdir -p "$(dirname "$out")"
  scripts/setup.sh test
  scripts/build.sh vemo2gl
  VEMO_IN_XVFB=1 exec scripts/with-xvfb.sh "$0" "$out"
fi

out=$1
cd build/data
../src/vemo2gl/vemo2gl &
demo=$!
trap 'kill "$demo" 2>/dev/null || true' EXIT
win=$(xdotool search --sync --onlyvisible --name '^vemo2gl$' | sed -n 1p)
xdotool mousemove --window "$win" 300 200
sleep 0.5
xdotool keydown Right; sleep 0.4; xdotool keyup Right
sleep 0.3
import -window "$win" "$out"
xdotool keydown Escape; sleep 0.3; xdotool keyup Escape
wait "$demo"
trap - EXIT
echo "screenshot: $out"
