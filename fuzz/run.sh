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

# Only what the fuzzed code needs of the platform: the settings files, the
# text functions and the frame every API call runs in.
sources="
  fuzz/profile_fuzzer.cpp
  password/scrambler.cpp
  platform/kernel/profile_api.cpp
  platform/kernel/profile_document.cpp
  platform/kernel/profile_file.cpp
  platform/kernel/case_mapping.cpp
  platform/kernel/text_functions.cpp
  platform/runtime/api_call.cpp
  platform/runtime/faults.cpp
  platform/runtime/session.cpp
  platform/runtime/trace.cpp
"

cd "$root"
# shellcheck disable=SC2086
${CXX:-clang++} -std=c++20 -g -O1 -Wall -Wextra -I"$root" \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer \
  $sources -o "$out/profile_fuzzer"

# A few seeds, so that the fuzzer starts from files that look like settings.
seed() { printf "$2" > "$out/corpus/$1"; }
seed read   '\000\007\010\000Desktop.Password[Desktop]\r\nPassword=x\r\n'
seed write  '\001\005\010\004SaverPasswordab;c; top\n[Saver]\nPassword="q"\nDelay = 5\n\n[Other]\nA=1'
seed delete '\002\001\001\000SK[S]\nK=1\nK=2\nJ=3'
seed drop   '\003\001\000\000S[A]\nx=1\n[S]\nK=1\n[B]\ny=2\n'
seed scramble '\004Secret Password \351\311\377'

cd "$out"
exec ./profile_fuzzer -max_total_time="$seconds" -print_final_stats=1 corpus
