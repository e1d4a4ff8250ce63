// Turns backend input into the messages of the window it goes to: mouse
// messages (with WM_SETCURSOR sent first and double-clicks for classes that
// ask for them) to the window under the pointer, keys to the focus.
#pragma once

#include <array>
#include <optional>

#include "platform/api/types.h"
#include "platform/backend/input_event.h"
#include "platform/runtime/handle.h"

namespace platform {

class InputRouter {
  public:
    static InputRouter& instance();

    // The message for an input event, if it goes to a window.
    std::optional<MSG> route(const InputEvent& event);
    // Posts WM_CHAR or WM_SYSCHAR for a key-down that types a character.
    bool translate(const MSG& msg);
    // Tells the window under the pointer to set its cursor, as after a move.
    void refreshCursor();
    // Sends every mouse message to `hwnd` (0 ends it), as a button does
    // between its press and its release.
    void capture(WindowHandle hwnd) { capture_ = hwnd; }

  private:
    std::optional<MSG> routeMouse(const InputEvent& event);
    std::optional<MSG> routeKey(const InputEvent& event);
    std::optional<MSG> routeClose(const InputEvent& event);
    void activateForDisplay(WindowHandle hwnd);
    void reshapeForDisplay(const InputEvent& event);

    struct LastClick {
        UINT message = 0;
        WindowHandle hwnd;
        uint64_t time = 0;
        Point position;
    };
    LastClick lastClick_;
    WindowHandle capture_;
    // What each key typed when its key-down was taken from the queue.
    std::array<uint8_t, 256> typed_{};
};

}  // namespace platform
