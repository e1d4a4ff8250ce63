// Window timers: each due timer yields one WM_TIMER when a message loop finds
// nothing else to do; at most one is pending per timer.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/api/types.h"
#include "platform/runtime/handle.h"

namespace platform {

class Timers {
  public:
    static Timers& instance() {
        static Timers timers;
        return timers;
    }

    // Starts or restarts timer (hwnd, id); false when the table is full.
    bool start(WindowHandle hwnd, UINT id, UINT interval, TIMERPROC proc, uint64_t now);
    bool stop(WindowHandle hwnd, UINT id);
    void stopAll(WindowHandle hwnd);
    // The WM_TIMER of the first due timer, which becomes due again one
    // interval later (missed intervals are not made up).
    std::optional<MSG> takeDue(uint64_t now);
    // The procedure a timer calls instead of posting to its window, if any.
    TIMERPROC procOf(WindowHandle hwnd, UINT id) const;
    // When the next timer falls due; none when no timer runs.
    std::optional<uint64_t> nextDeadline() const;

  private:
    struct Timer {
        WindowHandle hwnd;
        UINT id;
        UINT interval;
        TIMERPROC proc;
        uint64_t due;
    };
    std::vector<Timer> timers_;
};

}  // namespace platform
