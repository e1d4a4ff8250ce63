// What the lock's windows are made from the moment the screen is taken: the
// root's size as it is now, and the composite overlay window, which shows as
// soon as it is asked for. Both are asked for at once, so that covering the
// screen waits for the server once rather than once for each.
#pragma once

#include <X11/Xlib.h>

#include "platform/backend/geometry.h"

namespace platform::lock {

struct RootAndOverlay {
    Size rootSize;
    // None where it was not asked for, or the server would not give it.
    ::Window overlay = None;
};

// Takes the overlay window only `withOverlay`: where the server has one
// (see hasOverlayWindow()), which is known before the screen is taken.
RootAndOverlay askRootAndOverlay(Display* display, ::Window root, bool withOverlay);

}  // namespace platform::lock
