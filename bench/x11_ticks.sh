#!/usr/bin/env bash
# The saver's cost on a real X server: CPU time per tick of the saver and of
# the server (Xvfb, 1920x1080), over ten seconds of sinking, and the saver's
# share of one core. The work of a tick is done in the server, so both are shown.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -x build/sinkwell ] || scripts/build build >/dev/null

seconds=10
work=$(mktemp -d)
cleanup() { kill "${saver:-}" "${server:-}" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset >/dev/null 2>&1 &
server=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }  # user + system, in clock ticks
hz=$(getconf CLK_TCK)

XDG_RUNTIME_DIR=$work build/sinkwell --settings-dir="$work" /s &
saver=$!
sleep 1
saver_start=$(ticks $saver); server_start=$(ticks $server)
sleep $seconds
saver_used=$(( $(ticks $saver) - saver_start )); server_used=$(( $(ticks $server) - server_start ))

slides=$(( seconds * 1000 / 120 ))
awk -v s="$saver_used" -v x="$server_used" -v hz="$hz" -v n="$slides" -v t="$seconds" 'BEGIN {
  printf "ticks in %d s: %d\n", t, n
  printf "saver CPU per tick:  %.0f us\n", s / hz / n * 1e6
  printf "server CPU per tick: %.0f us\n", x / hz / n * 1e6
  printf "saver share of one core: %.2f %%\n", s / hz / t * 100
}'
