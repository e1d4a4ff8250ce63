// The monitors of an X display and the black windows that cover all of it
// but the primary monitor while the saver runs.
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
#include "platform/x11/x11_resources.h"

namespace platform::x11 {

struct MonitorLayout {
    Rect root;     // the default screen's root window
    Rect primary;  // the program's screen, in root coordinates
    bool several = false;
};

// Asks the server for the monitors of the default screen's root.
MonitorLayout queryMonitorLayout(Display* display, ::Window root);

// Black override-redirect windows, mapped at once: one over the whole default
// root beneath the saver's window when there are several monitors, and one
// over the root of every other X screen of the display. The server paints
// them black itself, so no desktop pixel shows there at any moment.
class BlackCovers {
  public:
    BlackCovers(Display* display, const MonitorLayout& layout);
    // Puts them back on top (each on its screen); the saver's window is raised
    // above them afterwards.
    void raise();
    // The default root grew or shrank: the cover there follows it.
    void rootResized(Size size);
    bool owns(::Window window) const;

  private:
    void cover(int screen, const Rect& area);

    Display* display_;
    std::vector<UniqueWindow> windows_;
    ::Window defaultCover_ = None;
};

}  // namespace platform::x11
