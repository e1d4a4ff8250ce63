// Whether anything watches the platform's calls: the trace, or a planned
// fault. With neither, a platform call costs one test of this set.
#pragma once

#include <cstdint>

namespace platform {

enum class CallObserver : uint8_t { Trace = 1, Faults = 2 };

inline uint8_t callObservers = 0;

inline void setCallObserver(CallObserver observer, bool watching) {
    const auto bit = static_cast<uint8_t>(observer);
    callObservers = static_cast<uint8_t>(watching ? (callObservers | bit) : (callObservers & ~bit));
}

}  // namespace platform
