#!/usr/bin/env bash
# Sinkwell side by side with its floor and its peer on Xvfb, interleaved, and
# the headless goals; writes bench/RESULTS.md. Takes about 12 minutes with
# the defaults (3 rounds of 30 s at 1920x1080 and 3840x2160); options go to
# bench/compare.py (--rounds, --seconds, --sizes, --output).
set -euo pipefail
cd "$(dirname "$0")/.."
bench/install-deps
[ -x build/sinkwell ] || scripts/build build >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -O2 -Wall -Wextra -Werror -o "$work/xbench" bench/xbench.c -lX11
python3 bench/compare.py --xbench "$work/xbench" --sinkwell build/sinkwell "$@"
