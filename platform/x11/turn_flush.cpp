#include "platform/x11/turn_flush.h"

namespace platform::x11 {

TurnFlush::TurnFlush(X11Display& connection)
    : display_(connection.get()),
      xcb_(connection.xcb()),
      requests_(connection.requests()),
      xlibSent_(NextRequest(display_)) {}

bool TurnFlush::flush() {
    // Xlib numbers a request as it makes it. While another holds the
    // connection the number stays, and Xlib learns the requests sent
    // meanwhile only when it takes the connection back: a new number means
    // Xlib was asked something.
    if (NextRequest(display_) != xlibSent_) {
        XFlush(display_);
        xlibSent_ = NextRequest(display_);
    } else if (!requests_.send()) {
        // The connection is broken: reading it lets Xlib find out and end
        // the program through its I/O error handler.
        return true;
    }
    return QLength(display_) > 0 || xcb_total_read(xcb_) != read_;
}

void TurnFlush::takeIn() {
    XEventsQueued(display_, QueuedAfterReading);
    read_ = xcb_total_read(xcb_);
}

}  // namespace platform::x11
