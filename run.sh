#!/usr/bin/env bash
# Installs what running needs, builds the program alone (warnings stay warnings
# here; ./test.sh and CI build with -Werror), and runs the saver on your display.
# Without a display it runs the saver on the headless backend and writes what
# the screen showed to sinkwell.png.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps --run
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSINKWELL_WERROR=OFF -DBUILD_TESTING=OFF >/dev/null
ninja -C build sinkwell
echo "The program is $PWD/build/sinkwell"

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  # The saver runs as a guardian and its child, both in this job's process group.
  group=$(ps -o pgid= -p $$ | tr -d ' ')
  echo "The saver covers the screen now: press a key or move the mouse to end it"
  echo "(with password protection on, type the password), or from another terminal:"
  echo "  kill -- -$group"
  echo "(SIGTERM, like Ctrl+C here or closing this terminal, ends it cleanly and gives the desktop back)"
  exec build/sinkwell "${@:-/s}"
fi
echo "There is no X display here, so the saver runs on the headless backend:"
echo "  $PWD/build/sinkwell --backend=headless --script=$PWD/resources/sink.script /s"
echo "It sinks for 30 seconds of virtual time, writes the screen to sinkwell.png here, and wakes by itself."
build/sinkwell --backend=headless --script="$PWD/resources/sink.script" /s
echo "Wrote $PWD/sinkwell.png"
