// The pointer's shape while the screen is locked: none at all.
#pragma once

#include <X11/Xlib.h>

#include "platform/lock/x_resources.h"

namespace platform::lock {

// A 1x1 cursor whose mask is clear, so that nothing of it is drawn.
UniqueCursor createInvisibleCursor(Display* display);

}  // namespace platform::lock
