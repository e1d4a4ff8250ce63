// The monitors of an X display, as the saver sees them.
//
// With several monitors the program sees the primary one as its screen, as
// the classic platform did once it knew several monitors: the screen metrics
// are the primary monitor's size and the program's (0, 0) is its top-left
// corner. With one monitor, or a server without RandR 1.5, the screen is the
// whole root window and nothing changes.
#pragma once

#include <X11/Xlib.h>

#include "platform/backend/geometry.h"

namespace platform::lock {

struct MonitorLayout {
    Rect root;     // the default screen's root window
    Rect primary;  // the program's screen, in root coordinates
    bool several = false;
};

// Asks the server for the monitors of the default screen's root.
MonitorLayout queryMonitorLayout(Display* display, ::Window root);

}  // namespace platform::lock
