#!/usr/bin/env bash
# Sinkwell on a headless sway (the Wayland backend) beside Sinkwell on Xvfb
# (the X11 backend), interleaved; writes bench/WAYLAND.md. Takes about 4
# minutes with the defaults (3 rounds of 15 s at 1920x1080 and 3840x2160);
# options go to bench/wayland.py (--rounds, --seconds, --sizes, --output).
set -euo pipefail
cd "$(dirname "$0")/.."
bench/install-deps
[ -x build/sinkwell ] || scripts/build build >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -O2 -Wall -Wextra -Werror -o "$work/xbench" bench/xbench.c -lX11
python3 bench/wayland.py --xbench "$work/xbench" --sinkwell build/sinkwell "$@"
