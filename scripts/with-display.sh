#!/usr/bin/env bash
# Runs a command with an X display: the current one when DISPLAY is set,
# otherwise a private Xvfb server started for the command and stopped after it.
# Xvfb picks a free display number itself (-displayfd), so several of these
# can start at once.
set -uo pipefail
if [ -n "${DISPLAY:-}" ]; then
  exec "$@"
fi
fifo="$(mktemp -u)"
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" 2>/dev/null &
xvfb_pid=$!
read -r number <"$fifo"
rm -f "$fifo"
if [ -z "${number:-}" ]; then
  echo "Xvfb did not start" >&2
  exit 1
fi
trap 'kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null' EXIT
export DISPLAY=":$number"
"$@"
