#!/usr/bin/env bash
# Installs what is missing, builds the normal and the sanitizer configuration
# with g++ and the normal one again with clang, and runs every test on all three.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps
scripts/build build
(cd build && ctest --output-on-failure -j"$(nproc)")
scripts/build build-asan -DSINKWELL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
(cd build-asan && ctest --output-on-failure -j"$(nproc)")
CC=clang CXX=clang++ scripts/build build-clang
(cd build-clang && ctest --output-on-failure -j"$(nproc)")
