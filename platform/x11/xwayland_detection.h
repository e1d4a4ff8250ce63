// What the X display is: none, a real X server, or Xwayland, the X server a
// Wayland compositor runs for its X programs. A saver on Xwayland would lock
// nothing: its grabs hold only inside Xwayland, so keys still reach the
// Wayland windows, and the window it shows is never put on the screen by a
// rootless Xwayland. Saver mode refuses there before it grabs or maps
// anything; configure mode runs as anywhere.
#pragma once

#include <string>

namespace platform::x11 {

struct XDisplayProbe {
    bool opens = false;
    // Its RandR monitors are named XWAYLAND0, XWAYLAND1, ...
    bool xwayland = false;
    std::string name;
};

// Opens $DISPLAY, asks, and closes it again.
XDisplayProbe probeXDisplay();

// What saver mode says when it refuses to run on Xwayland.
std::string xwaylandRefusal(const XDisplayProbe& display);

}  // namespace platform::x11
