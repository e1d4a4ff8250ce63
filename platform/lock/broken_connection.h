// Whether the connection Xlib opened has broken (the server killed the
// client, or went away).
//
// Requests sent through xcb on Xlib's connection hand the connection to xcb
// until Xlib's next request. Should it break meanwhile, xcb finds out first
// and Xlib can no longer take it back: it is left without room for its own
// requests, and its extensions' calls (XInput, XKB, the keymap a key lookup
// loads) crash on the display from then on. So nothing more is asked of a
// broken connection: whoever owns it opens a new one.
#pragma once

#include <X11/Xlib.h>

namespace platform::lock {

bool connectionBroken(Display* display);

}  // namespace platform::lock
