// What the lock's windows are made from the moment the screen is taken: the
// root's size as it is now, and the composite overlay window, which shows as
// soon as it is asked for. Both are asked for at once, and whether the
// server has the overlay at all is asked before, without waiting, so that
// covering the screen waits for the server once rather than once for each.
// Xlib's Composite library would ask the server for its version, and wait,
// the first time a connection uses it.
#pragma once

#include <X11/Xlib.h>

#include "platform/backend/geometry.h"

namespace platform::lock {

// Asks whether the server has the Composite extension; the answer is kept
// with the connection, and in long before the screen is covered.
void askForComposite(Display* display);

struct RootAndOverlay {
    Size rootSize;
    // Taken: None where the server has no overlay window (Composite before
    // 0.3, or none at all). Given back with XCompositeReleaseOverlayWindow.
    ::Window overlay = None;
};

RootAndOverlay askRootAndOverlay(Display* display, ::Window root);

}  // namespace platform::lock
