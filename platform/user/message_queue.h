// The task's message queue and the pump that every message loop shares.
#pragma once

#include <deque>
#include <optional>

#include "platform/api/types.h"
#include "platform/runtime/handle.h"

namespace platform {

class MessageQueue {
  public:
    // Asked for on every turn of the loop and every drawing call: an object
    // of static storage, so that asking costs no test of whether it was made.
    static MessageQueue& instance() { return instance_; }

    // False when the queue is full.
    bool post(const MSG& msg);
    // Asked first on every turn of the loop.
    std::optional<MSG> takePosted() {
        if (posted_.empty()) return std::nullopt;
        MSG msg = posted_.front();
        posted_.pop_front();
        return msg;
    }
    void postQuit(INT exitCode);

    // The next message of the task, waiting on the backend while there is
    // none: posted messages first, then the quit message, input, paint and
    // timers. False for the quit message (msg then holds it).
    bool next(MSG& msg);

    // Calls the message's window (or timer) procedure.
    LRESULT dispatch(const MSG& msg);

  private:
    static MessageQueue instance_;

    std::deque<MSG> posted_;
    bool quitPending_ = false;
    INT quitCode_ = 0;
};

struct Window;

// Sends a message to a window procedure at once; 0 when the window is gone.
LRESULT sendMessage(WindowHandle hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The same for a window in hand. The procedure may destroy it: look it up
// again by its handle before using it afterwards.
LRESULT sendMessage(Window& window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace platform
