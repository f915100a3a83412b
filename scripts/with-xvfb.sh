#!/usr/bin/env bash
# Runs a command under a private Xvfb on a free display number; the server is ended,
# by its own pid, when the command ends. The command's exit status is returned.
# -noreset: a client that connects and goes (a probe, a test that ended) must not make the
# server reset while the next client is connecting, which would then be refused.
set -uo pipefail
[ $# -gt 0 ] || { echo "usage: $0 COMMAND [ARGS...]" >&2; exit 2; }

tmp=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$tmp"' EXIT

for _ in $(seq 200); do
  [ -s "$tmp/display" ] && break
  if ! kill -0 "$xvfb" 2>/dev/null; then
    echo "with-xvfb: Xvfb did not start:" >&2; cat "$tmp/xvfb.log" >&2; exit 1
  fi
  sleep 0.05
done
[ -s "$tmp/display" ] || { echo "with-xvfb: Xvfb gave no display number" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$tmp/display")"
"$@"
