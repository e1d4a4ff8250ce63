// The monitors a root window shows, as the server's RandR 1.5 tells them:
// every one the server knows, and those that show something, asked in one
// round trip (after the first ask whether the server has RandR at all on a
// connection). The guardian asks once, for whether the display is Xwayland
// and for the monitor layout both.
#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <vector>

#include "platform/backend/geometry.h"

namespace platform::lock {

struct ServerMonitor {
    Atom name = None;
    bool primary = false;
    Rect area;  // on the root
};

struct ServerMonitors {
    std::vector<ServerMonitor> all;
    std::vector<ServerMonitor> active;
};

// None when the server has no RandR 1.5, or does not answer.
std::optional<ServerMonitors> askMonitors(Display* display, ::Window root);

}  // namespace platform::lock
