// The window of another program that is active when the program starts: the
// one the window manager names in _NET_ACTIVE_WINDOW (when it is one of the
// windows the manager lists), else, where no manager lists its windows, the
// top-level window that holds the keyboard focus.
#pragma once

#include <X11/Xlib.h>

#include <optional>

#include "platform/backend/backend.h"

namespace platform::x11 {

// Nothing when no window is active or it is not shown.
std::optional<ForeignWindow> activeWindowOnScreen(Display* display, ::Window root);

}  // namespace platform::x11
