// What the lock's windows are made from the moment the screen is taken: the
// root's size as it is now, and the composite overlay window, which shows as
// soon as it is asked for. Both are asked for at once, so that covering the
// screen waits for the server once rather than once for each.
#pragma once

#include <X11/Xlib.h>

#include "platform/backend/geometry.h"
#include "platform/lock/composite_overlay.h"

namespace platform::lock {

struct RootAndOverlay {
    Size rootSize;
    OverlayWindow overlay;
};

RootAndOverlay askRootAndOverlay(Display* display, ::Window root, CompositeExtension& composite);

}  // namespace platform::lock
