// The black windows that cover all of an X display but the primary monitor
// while the saver runs.
#pragma once

#include <X11/Xlib.h>

#include <vector>

#include "platform/lock/monitor_layout.h"
#include "platform/lock/x_resources.h"

namespace platform::lock {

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

}  // namespace platform::lock
