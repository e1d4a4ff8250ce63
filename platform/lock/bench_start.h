// Starting the saver under a tool that counts its instructions, for the
// bench alone. Such a tool (valgrind) follows an exec of a program by its
// path, but not one of /proc/self/exe, which it would take for itself.
//
// A build for the bench (cmake -DSINKWELL_BENCH=ON, never installed) starts
// the guardian's child through the words of $SINKWELL_BENCH_CHILD_PREFIX and
// by the program's real path, and its link check takes a child started by
// that path for the guardian's. In any other build the variable means
// nothing, and a child started so is refused like any other forged link.
#pragma once

namespace platform::lock {

inline constexpr const char* benchPrefixVariable = "SINKWELL_BENCH_CHILD_PREFIX";

// In a bench build with the variable set, replaces this (forked) process by
// the prefix's command with the program's real path and argv[1...]; returns
// only when that cannot be done. Returns at once in any other case.
void startThroughBenchPrefix(char** argv);

// Whether a guardian starts its child through the prefix: a bench build
// with the variable set.
bool startsThroughBenchPrefix();

// Whether `startName`, the name this process was started by, is how a bench
// build's guardian starts its child: never outside a bench build.
bool isBenchStartName(const char* startName);

}  // namespace platform::lock
