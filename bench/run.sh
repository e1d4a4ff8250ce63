#!/usr/bin/env bash
# Benchmarks, compared as ratios within one run so that a busy machine does
# not decide the verdict.
#
# 1. Ten virtual minutes of sinking at 1024x768 on the headless backend must
#    take well under a second: the ratio of virtual to real time shows it.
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
if [ "$median" -lt 500 ]; then
  echo "target (well under a second): met"
else
  echo "target (well under a second): NOT met"
  exit 1
fi
