#!/usr/bin/env bash
# Installs what is missing, builds, and runs the saver on your display. Without a
# display it runs the saver on the headless backend and writes what the screen
# showed to sinkwell.png.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps
scripts/build build

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec build/sinkwell "${@:-/s}"
fi
echo "There is no X display here, so the saver runs on the headless backend:"
echo "  build/sinkwell --backend=headless --script=demo/sink.script /s"
echo "It sinks for 30 seconds of virtual time, writes the screen to sinkwell.png, and wakes."
build/sinkwell --backend=headless --script=demo/sink.script /s
echo "Wrote sinkwell.png"
