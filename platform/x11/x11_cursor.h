// The pointer's two shapes on X: the arrow the platform's windows ask for,
// and none at all over the saver's window.
#pragma once

#include <X11/Xlib.h>

#include "platform/lock/x_resources.h"

namespace platform::x11 {

class PointerShapes {
  public:
    explicit PointerShapes(Display* display) : display_(display) {}
    // The cursor to show: the arrow, or one of no visible pixel. Made on
    // first use and kept.
    Cursor shape(bool visible);

  private:
    Display* display_;
    lock::UniqueCursor arrow_;
    lock::UniqueCursor hidden_;
};

}  // namespace platform::x11
