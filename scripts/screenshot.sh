#!/usr/bin/env bash
# Shows the demo without a desktop: builds it, runs it under a private Xvfb, walks the
# ball right for a moment with real key events, and saves what the window showed.
#   scripts/screenshot.sh [OUTPUT.png]     (default: docs/demo.png)
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-docs/demo.png}")
scripts/setup.sh test
scripts/build.sh vemo2gl

if [ -z "${VEMO_IN_XVFB:-}" ]; then
  VEMO_IN_XVFB=1 exec scripts/with-xvfb.sh "$0" "$out"
fi

cd build/data
../src/vemo2gl/vemo2gl &
demo=$!
trap 'kill "$demo" 2>/dev/null || true' EXIT
win=$(xdotool search --sync --onlyvisible --name '^vemo2gl$' | head -n 1)
xdotool mousemove --window "$win" 300 200
sleep 0.5
xdotool keydown Right; sleep 0.4; xdotool keyup Right
sleep 0.3
import -window "$win" "$out"
xdotool keydown Escape; sleep 0.3; xdotool keyup Escape
wait "$demo"
trap - EXIT
echo "screenshot: $out"
