// The picture a display hack of xscreensaver starts from: xscreensaver's
// helper xscreensaver-getimage puts it on the hack's window (a snapshot of
// the desktop, a frame of video or an image file, as the user's
// ~/.xscreensaver says), and the hack then works on what the window shows.
#pragma once

#include <X11/Xlib.h>

namespace platform::x11 {

// Runs xscreensaver-getimage on `window` (found on PATH, where xscreensaver
// puts its own folder of hacks and helpers first, else in Debian's folder of
// them) and waits for it to end. A helper that is missing or fails leaves
// the window as it was; that is said on stderr.
void loadImageOnto(Display* display, ::Window window);

}  // namespace platform::x11
