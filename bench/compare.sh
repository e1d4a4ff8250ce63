#!/usr/bin/env bash
# Sinkwell side by side with its floor and its peer on Xvfb, interleaved, and
# the headless goals, and the instructions a tick under callgrind
# (bench/instructions.py); writes bench/RESULTS.md. Takes about 18 minutes with
# the defaults (3 rounds of 30 s and 15 starts at 1920x1080 and 3840x2160);
# options go to bench/compare.py (--rounds, --seconds, --sizes, --starts,
# --output).
set -euo pipefail
cd "$(dirname "$0")/.."
bench/install-deps
scripts/build build >/dev/null
# The instruction counts need the saver under valgrind: a build for the bench.
scripts/build build-bench -DSINKWELL_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -O2 -Wall -Wextra -Werror -o "$work/xbench" bench/xbench.c -lX11
python3 bench/compare.py --xbench "$work/xbench" --sinkwell build/sinkwell --bench-sinkwell build-bench/sinkwell "$@"
