#!/usr/bin/env bash
# Benchmarks, compared as ratios within one run so that a busy machine does
# not decide the verdict.
#
# Ten virtual minutes of sinking at 1024x768 on the headless backend must take
# under 0.2 s: the ratio of virtual to real time shows it. bench/compare.sh
# runs this and every other goal, side by side with the floor and the peer.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -x build/sinkwell ] || scripts/build build >/dev/null

virtual_ms=600000
runs=5
times=()
for _ in $(seq $runs); do
  start=$(date +%s%N)
  status=0
  build/sinkwell --backend=headless --screen=1024x768 --time-limit=$virtual_ms /s 2>/dev/null || status=$?
  end=$(date +%s%N)
  [ "$status" -eq 124 ] || { echo "unexpected exit status $status"; exit 1; }
  times+=($(( (end - start) / 1000000 )))
done
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p")
[ "$median" -gt 0 ] || median=1
echo "ten virtual minutes at 1024x768: median ${median} ms of real time over $runs runs (${times[*]})"
echo "virtual time runs $(( virtual_ms / median ))x faster than real time"
if [ "$median" -lt 200 ]; then
  echo "target (under 0.2 s): met"
else
  echo "target (under 0.2 s): NOT met"
  exit 1
fi
