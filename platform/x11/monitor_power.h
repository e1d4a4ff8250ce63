// The monitors' power on an X server, through its DPMS extension.
#pragma once

#include <X11/Xlib.h>

namespace platform::x11 {

// Asks the server to turn the monitors off now, where it can and the user
// lets it: the server has the DPMS extension, its monitors take DPMS, and
// DPMS is enabled (`xset q` says so; `xset -dpms` turns it off, and the
// monitors then stay lit). Nothing is asked otherwise, and nothing said.
// The server lights them again at the next input, as it always does, and
// its own timeouts are left as they were.
void turnMonitorsOff(Display* display);

}  // namespace platform::x11
