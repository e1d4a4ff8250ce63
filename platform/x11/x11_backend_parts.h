// What the files of X11Backend share about the X windows they create.
#pragma once

#include <X11/Xlib.h>

#include <algorithm>

namespace platform::x11 {

// The input a window of the program's listens to, saver's or top-level.
inline constexpr long inputEvents = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                                    PointerMotionMask | EnterWindowMask | LeaveWindowMask;

// A window's width or height for the server, which refuses 0.
inline unsigned dimension(int length) {
    return static_cast<unsigned>(std::max(1, length));
}

}  // namespace platform::x11
