/*
 * Keeps a small table of timers keyed by window and id, and turns due ones into WM_TIMER messages.
 * SetTimer and KillTimer are the program's way in; the message loop takes messages out through
 * takeDue, which looks only at the cached earliestDue_ until something is due. Code that changes
 * the table or a due time must therefore call findEarliest before it returns.
 */
#include "platform/user/timers.h"

#include <algorithm>

#include "platform/api/messages.h"
#include "platform/api/user.h"
#include "platform/runtime/api_call.h"
#include "platform/runtime/session.h"
#include "platform/user/window_manager.h"

namespace platform {

// Made when the program is compiled: nothing runs before it exists.
constinit Timers Timers::instance_;

namespace {
constexpr size_t timerCapacity = 32;
}

bool Timers::start(WindowHandle hwnd, UINT id, UINT interval, TIMERPROC proc, uint64_t now) {
    // An interval of 0 would fire on every turn of the loop; the classic
    // platform treats it as the shortest one it has.
    const UINT effective = std::max<UINT>(interval, 1);
    // A timer that already runs is replaced in place before the capacity test, so restarting works
    // even with a full table.
    for (Timer& timer : timers_) {
        if (timer.hwnd == hwnd && timer.id == id) {
            timer = Timer{hwnd, id, effective, proc, now + effective};
            findEarliest();
            return true;
        }
    }
    if (timers_.size() >= timerCapacity) return false;
    timers_.push_back(Timer{hwnd, id, effective, proc, now + effective});
    findEarliest();
    return true;
}

bool Timers::stop(WindowHandle hwnd, UINT id) {
    auto found =
        std::find_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (found == timers_.end()) return false;
    timers_.erase(found);
    findEarliest();
    return true;
}

void Timers::stopAll(WindowHandle hwnd) {
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
                  timers_.end());
    findEarliest();
}

std::optional<MSG> Timers::takeEarliest(uint64_t now) {
    Timer* earliest = nullptr;
    for (Timer& timer : timers_) {
        // With equal due times the timer that stands first in the table wins, as the comparison is
        // strict.
        if (timer.due <= now && (earliest == nullptr || timer.due < earliest->due)) earliest = &timer;
    }
    if (earliest == nullptr) return std::nullopt;
    earliest->due += earliest->interval;
    // With interval 100 and due 1000, a call at 1050 gives 1100; a call at 1250 finds 1100 already
    // past and gives 1350.
    if (earliest->due <= now) earliest->due = now + earliest->interval;
    findEarliest();
    MSG msg{};
    msg.hwnd = earliest->hwnd.raw();
    msg.message = WM_TIMER;
    msg.wParam = earliest->id;
    return msg;
}

TIMERPROC Timers::procOf(WindowHandle hwnd, UINT id) const {
    for (const Timer& timer : timers_) {
        if (timer.hwnd == hwnd && timer.id == id) return timer.proc;
    }
    // Also the answer for a timer that was started without a procedure.
    return nullptr;
}

void Timers::findEarliest() {
    earliestDue_ = std::numeric_limits<uint64_t>::max();
    for (const Timer& timer : timers_) earliestDue_ = std::min(earliestDue_, timer.due);
}

}  // namespace platform

using platform::ApiCall;

UINT SetTimer(HWND hwnd, UINT id, UINT elapse, TIMERPROC proc) {
    ApiCall call("SetTimer", "0x%04X, %u, %u, %s", hwnd, id, elapse, proc != nullptr ? "proc" : "NULL");
    UINT result = 0;
    const platform::WindowHandle window{hwnd};
    // The window must exist, so a handle of 0 starts no timer and the result stays 0.
    if (!call.failureInjected() && platform::WindowManager::instance().find(window) != nullptr &&
        platform::Timers::instance().start(window, id, elapse, proc, platform::Session::backend().now())) {
        // The result only has to be non-zero on success; an id of 0 is a valid id.
        result = id != 0 ? id : 1;
    }
    return call.returns("%u", result);
}

BOOL KillTimer(HWND hwnd, UINT id) {
    ApiCall call("KillTimer", "0x%04X, %u", hwnd, id);
    return call.returns("%d", static_cast<BOOL>(platform::Timers::instance().stop(platform::WindowHandle{hwnd}, id)));
}
