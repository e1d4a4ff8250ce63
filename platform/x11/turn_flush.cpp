#include "platform/x11/turn_flush.h"

#include <X11/Xlib-xcb.h>

namespace platform::x11 {

TurnFlush::TurnFlush(Display* display)
    : display_(display), xcb_(XGetXCBConnection(display)), xlibSent_(NextRequest(display)), read_(0) {}

bool TurnFlush::flush() {
    // Xlib numbers a request as it makes it. While xcb holds the connection
    // the number stays, and Xlib learns xcb's requests only when it takes
    // the connection back: a new number means Xlib was asked something.
    if (NextRequest(display_) != xlibSent_) {
        XFlush(display_);
        xlibSent_ = NextRequest(display_);
    } else if (xcb_flush(xcb_) <= 0) {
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
