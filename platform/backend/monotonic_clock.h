// The monotonic clock, in milliseconds from an arbitrary start: what a real
// display's backend and the guardian count timers and deadlines in. It never
// jumps with the wall clock.
#pragma once

#include <time.h>

#include <cstdint>

namespace platform {

// Read twice a tick: straight from the system, which std::chrono's steady
// clock reads the same way through a call of its own.
inline uint64_t monotonicMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec) / 1000000;
}

}  // namespace platform
