#!/bin/sh
# Builds the settings file and scrambler fuzzer into build-fuzz/ and runs it
# for the given number of seconds (default 60). Exits non-zero when the
# fuzzer finds a crash or a broken invariant; the input that did it is left
# in build-fuzz/ as crash-*.
set -eu

seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/build-fuzz"
mkdir -p "$out/corpus"

# The fuzzer links the platform's own libraries, built with clang and the
# fuzzer's coverage in a configuration of their own.
cd "$root"
CXX=${CXX:-clang++} CC=${CC:-clang} cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSINKWELL_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
ninja -C "$out" profile_fuzzer >/dev/null

# A few seeds, so that the fuzzer starts from files that look like settings.
seed() { printf "$2" > "$out/corpus/$1"; }
seed read   '\000\007\010\000Desktop.Password[Desktop]\r\nPassword=x\r\n'
seed write  '\001\005\010\004SaverPasswordab;c; top\n[Saver]\nPassword="q"\nDelay = 5\n\n[Other]\nA=1'
seed delete '\002\001\001\000SK[S]\nK=1\nK=2\nJ=3'
seed drop   '\003\001\000\000S[A]\nx=1\n[S]\nK=1\n[B]\ny=2\n'
seed scramble '\004Secret Password \351\311\377'

cd "$out"
exec ./profile_fuzzer -max_total_time="$seconds" -print_final_stats=1 corpus
