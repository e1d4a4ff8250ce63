// The monitors of an X display, as the saver sees them.
//
// With several monitors the program sees the primary one as its screen, as
// the classic platform did once it knew several monitors: the screen metrics
// are the primary monitor's size and the program's (0, 0) is its top-left
// corner. With one monitor, or a server without RandR 1.5, the screen is the
// whole root window and nothing changes.
#pragma once

#include <X11/Xlib.h>

#include <vector>

#include "platform/backend/geometry.h"
#include "platform/lock/server_monitors.h"

namespace platform::lock {

struct MonitorLayout {
    Rect root;     // the default screen's root window
    Rect primary;  // the program's screen, in root coordinates
    bool several = false;
    // Each monitor's area on the root, when there are several.
    std::vector<Rect> monitors;
};

// The layout of the active ones of `monitors`, the server's for `root`. The
// default screen's root is as large as `display` was told when it opened:
// ask on a connection just opened.
MonitorLayout monitorLayout(Display* display, ::Window root, const std::optional<ServerMonitors>& monitors);
// The same, asking the server for the monitors.
MonitorLayout queryMonitorLayout(Display* display, ::Window root);

// Where a point of the root lies on the program's screen. On the primary
// monitor that is the point itself, moved by the monitor's corner; on
// another monitor it is the same place in that monitor (clamped to the
// program's screen), so that the pointer moved anywhere moves on the
// program's screen too, as far.
Point onProgramScreen(const MonitorLayout& layout, Point onRoot);

}  // namespace platform::lock
