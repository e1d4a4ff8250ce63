// The monotonic clock, in milliseconds from an arbitrary start: what a real
// display's backend and the guardian count timers and deadlines in. It never
// jumps with the wall clock.
#pragma once

#include <chrono>
#include <cstdint>

namespace platform {

inline uint64_t monotonicMilliseconds() {
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count());
}

}  // namespace platform
