// Window timers: each due timer yields one WM_TIMER when a message loop finds
// nothing else to do; at most one is pending per timer.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "platform/api/types.h"
#include "platform/runtime/handle.h"

namespace platform {

class Timers {
  public:
    // Asked for on every turn of the loop and every drawing call: an object
    // of static storage, so that asking costs no test of whether it was made.
    static Timers& instance() { return instance_; }

    // Starts or restarts timer (hwnd, id); false when the table is full.
    bool start(WindowHandle hwnd, UINT id, UINT interval, TIMERPROC proc, uint64_t now);
    bool stop(WindowHandle hwnd, UINT id);
    void stopAll(WindowHandle hwnd);
    // The WM_TIMER of the first due timer, which becomes due again one
    // interval later (missed intervals are not made up). Asked on every
    // turn of the loop, mostly before anything is due: that answer is inline.
    std::optional<MSG> takeDue(uint64_t now) {
        if (now < earliestDue_) return std::nullopt;
        return takeEarliest(now);
    }
    // The procedure a timer calls instead of posting to its window, if any.
    TIMERPROC procOf(WindowHandle hwnd, UINT id) const;
    // When the next timer falls due; none when no timer runs.
    std::optional<uint64_t> nextDeadline() const {
        if (timers_.empty()) return std::nullopt;
        return earliestDue_;
    }

  private:
    static Timers instance_;

    struct Timer {
        WindowHandle hwnd;
        UINT id;
        UINT interval;
        TIMERPROC proc;
        uint64_t due;
    };
    std::optional<MSG> takeEarliest(uint64_t now);
    // Keeps earliestDue_ up to date after the table or a due time changed.
    void findEarliest();

    std::vector<Timer> timers_;
    // When the first timer falls due; never while no timer runs.
    uint64_t earliestDue_ = std::numeric_limits<uint64_t>::max();
};

}  // namespace platform
