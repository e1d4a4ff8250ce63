// Input as a backend reports it, in screen pixels and virtual keys.
#pragma once

#include <cstdint>

#include "platform/backend/geometry.h"

namespace platform {

enum class MouseButton { Left, Right, Middle };

struct InputEvent {
    enum class Kind {
        MouseMove,   // the pointer is at `position`
        ButtonDown,  // `button` pressed at `position`
        ButtonUp,
        KeyDown,  // `virtualKey` pressed; `character` is what it types (Windows-1252), 0 for none
        KeyUp,
        FocusLost,  // another program took the keyboard focus
        // The display (a window manager) asks to close `window`, as its close
        // button does, or gave it the keyboard focus.
        CloseRequested,
        ActivationRequested,
        // The display moved or sized `window`: its client area is now at
        // `position`, `size` large.
        Reshaped,
        // The display lost the part of the screen at `position`, `size`
        // large: the compositor shows it again.
        Exposed,
    };
    Kind kind = Kind::MouseMove;
    Point position;
    MouseButton button = MouseButton::Left;
    uint8_t virtualKey = 0;
    uint8_t scanCode = 0;
    uint8_t character = 0;
    uint16_t window = 0;  // CloseRequested, ActivationRequested, Reshaped: a top-level window
    Size size{};          // Reshaped, Exposed

    // The pointer's motion to `to`.
    static InputEvent motionTo(Point to) {
        InputEvent event;
        event.kind = Kind::MouseMove;
        event.position = to;
        return event;
    }
};

}  // namespace platform
