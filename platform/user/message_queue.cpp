/*
 * Feeds the message loops from one queue and hands messages to window procedures. GetMessage asks
 * MessageQueue::next, which tries its sources in a fixed order and waits in the backend when they
 * have nothing; DispatchMessage then calls a timer's own procedure or the window's. PostMessage
 * puts a message at the end of the queue, while SendMessage calls the procedure directly and
 * returns its result. The queue, the quit flag and the timers are shared, so a nested loop draws
 * on the same messages as the loop around it.
 */
#include "platform/user/message_queue.h"

#include <map>
#include <string>

#include "platform/api/user.h"
#include "platform/kernel/case_mapping.h"
#include "platform/runtime/api_call.h"
#include "platform/runtime/session.h"
#include "platform/user/compositor.h"
#include "platform/user/input_router.h"
#include "platform/user/message_trace.h"
#include "platform/user/painting.h"
#include "platform/user/sunk_picture_watch.h"
#include "platform/user/timers.h"
#include "platform/user/window_manager.h"

namespace platform {

// Made before main, so before any code of the program or the platform runs.
MessageQueue MessageQueue::instance_;

namespace {

constexpr size_t queueCapacity = 512;

MSG stamped(MSG msg, uint64_t time) {
    msg.time = static_cast<DWORD>(time);
    Point cursor = Session::backend().cursorPosition();
    msg.pt = POINT{static_cast<INT>(cursor.x), static_cast<INT>(cursor.y)};
    return msg;
}

MSG stamped(MSG msg) {
    return stamped(msg, Session::backend().now());
}

}  // namespace

// A message gets its time and cursor position when it is posted, not when a loop takes it. At full
// capacity the new message is dropped and the waiting ones stay.
bool MessageQueue::post(const MSG& msg) {
    if (posted_.size() >= queueCapacity) return false;
    posted_.push_back(stamped(msg));
    return true;
}

// Sets a flag instead of queueing, so messages already posted come out first and a full queue
// cannot lose the quit. A second call before the quit is taken replaces the exit code.
void MessageQueue::postQuit(INT exitCode) {
    quitPending_ = true;
    quitCode_ = exitCode;
}

bool MessageQueue::next(MSG& msg) {
    Backend& backend = Session::backend();
    for (;;) {
        if (auto posted = takePosted()) {
            msg = *posted;
            return true;
        }
        if (quitPending_) {
            // With the flag cleared the quit comes out once: a nested loop that receives it must
            // call postQuit again for the loop around it.
            quitPending_ = false;
            msg = stamped(MSG{0, WM_QUIT, static_cast<WPARAM>(quitCode_), 0, 0, {}});
            return false;
        }
        if (auto event = backend.takeInput()) {
            if (auto input = InputRouter::instance().route(*event)) {
                msg = stamped(*input);
                return true;
            }
            // The event is used up without a message. Starting over takes anything posted during
            // routing before the next event.
            continue;
        }
        // Handing out WM_PAINT does not unmark the window, so the message comes again on later
        // turns until the window is painted or validated.
        if (const WindowHandle dirty = windowNeedingPaint(); !dirty.none()) {
            msg = stamped(MSG{dirty.raw(), WM_PAINT, 0, 0, 0, {}});
            return true;
        }
        // What the last tick drew is presented before the next one starts,
        // even when that one is due already (a busy machine runs late):
        // else a saver behind its timers would never show a frame.
        Compositor::instance().present();
        // Until something comes in, only the clock moves on: nothing of the
        // above can have changed while the backend waited.
        Timers& timers = Timers::instance();
        for (bool waited = false;; waited = true) {
            // The clock is read once for the timers, the message's time and the wait.
            const uint64_t now = backend.now();
            if (auto timer = timers.takeDue(now)) {
                if (!waited) backend.sendDrawn();
                SunkPictureWatch::instance().ticked(backend);
                msg = stamped(*timer, now);
                return true;
            }
            // True goes back to the top to look at the other sources again; false leads to another
            // look at the timers, which may be due by now.
            if (backend.wait(timers.nextDeadline(), now)) break;
        }
    }
}

LRESULT MessageQueue::dispatch(const MSG& msg) {
    // A message names its window as the program does, by the classic handle.
    const WindowHandle hwnd{msg.hwnd};
    if (msg.message == WM_TIMER) {
        // A timer with its own procedure bypasses the window procedure, and the result is then 0.
        if (TIMERPROC proc = Timers::instance().procOf(hwnd, msg.wParam)) {
            proc(msg.hwnd, WM_TIMER, msg.wParam, msg.time);
            return 0;
        }
    }
    return sendMessage(hwnd, msg.message, msg.wParam, msg.lParam);
}

// The program's procedure goes before the platform's. It gets the raw handle, the platform's gets
// the Window itself; with neither the result is 0.
LRESULT sendMessage(Window& window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window.proc != nullptr) return window.proc(window.handle.raw(), message, wParam, lParam);
    if (window.platformProc != nullptr) return window.platformProc(window, message, wParam, lParam);
    return 0;
}

LRESULT sendMessage(WindowHandle hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* window = WindowManager::instance().find(hwnd);
    return window != nullptr ? sendMessage(*window, message, wParam, lParam) : 0;
}

}  // namespace platform

using platform::ApiCall;
using platform::MessageQueue;

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ApiCall call("PostMessage", "%s", platform::TracedMessage{hwnd, message, wParam, lParam});
    BOOL posted = FALSE;
    // A message for an unknown window is refused before it can take a place in the queue.
    if (platform::WindowManager::instance().find(platform::WindowHandle{hwnd}) != nullptr) {
        posted = MessageQueue::instance().post(MSG{hwnd, message, wParam, lParam, 0, {}});
    }
    return call.returns("%d", posted);
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ApiCall call("SendMessage", "%s", platform::TracedMessage{hwnd, message, wParam, lParam});
    return call.returns("%d", platform::sendMessage(platform::WindowHandle{hwnd}, message, wParam, lParam));
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last) {
    ApiCall call("GetMessage", "msg, 0x%04X, 0x%04X, 0x%04X", hwnd, first, last);
    // The filters narrow nothing here: the program's loops take every message.
    BOOL more = MessageQueue::instance().next(*msg);
    // The arguments are set again because msg has its contents only once next has returned.
    call.setArguments("{%s}, 0x%04X, 0x%04X, 0x%04X",
                      platform::TracedMessage{msg->hwnd, msg->message, msg->wParam, msg->lParam}, hwnd, first, last);
    return call.returns("%d", more);
}

BOOL TranslateMessage(const MSG* msg) {
    return ApiCall::run(
        "TranslateMessage", "{0x%04X, 0x%04X}", "%d",
        [msg]() __attribute__((always_inline)) {
            return static_cast<BOOL>(platform::InputRouter::instance().translate(*msg));
        },
        msg->hwnd, msg->message);
}

LONG DispatchMessage(const MSG* msg) {
    return ApiCall::run(
        "DispatchMessage", "{%s}",
        "%d", [msg]() __attribute__((always_inline)) { return MessageQueue::instance().dispatch(*msg); },
        platform::TracedMessage{msg->hwnd, msg->message, msg->wParam, msg->lParam});
}

void PostQuitMessage(INT exitCode) {
    ApiCall call("PostQuitMessage", "%d", exitCode);
    MessageQueue::instance().postQuit(exitCode);
}

UINT RegisterWindowMessage(LPCSTR name) {
    ApiCall call("RegisterWindowMessage", "%s", platform::traceText(name).c_str());
    static std::map<std::string, UINT> registered;
    UINT number = 0;
    if (!call.failureInjected() && name != nullptr && *name != '\0') {
        // Names are matched without regard to case: "Abc" and "ABC" get the same number.
        std::string key;
        for (const char* c = name; *c != '\0'; ++c) {
            key += static_cast<char>(platform::upperCase1252(static_cast<uint8_t>(*c)));
        }
        auto found = registered.find(key);
        if (found != registered.end()) {
            number = found->second;
        } else if (registered.size() < 0x3FFF) {
            // Entries are never removed, so the count gives a fresh number: the first name gets
            // 0xC000, the third 0xC002. The limit above makes 0xFFFE the last one; further new
            // names get 0.
            number = static_cast<UINT>(0xC000 + registered.size());
            registered.emplace(key, number);
        }
    }
    return call.returns("0x%04X", number);
}
