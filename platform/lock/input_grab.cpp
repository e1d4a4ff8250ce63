#include "platform/lock/input_grab.h"

#include <X11/Xlib-xcb.h>
#include <time.h>

#include <cstdlib>

#include "platform/backend/monotonic_clock.h"
#include "platform/lock/broken_connection.h"

namespace platform::lock {

namespace {

constexpr unsigned pointerEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;

// Whether the server granted a grab; an error (the window gone, the
// connection broken) grants nothing. The error is ours alone: checked
// requests never reach Xlib's handler.
template <typename Reply, typename Cookie>
bool granted(Reply* (*reply)(xcb_connection_t*, Cookie, xcb_generic_error_t**), xcb_connection_t* xcb,
             unsigned request) {
    xcb_generic_error_t* error = nullptr;
    Reply* answer = reply(xcb, Cookie{request}, &error);
    std::free(error);
    const bool success = answer != nullptr && answer->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(answer);
    return success;
}

}  // namespace

InputGrab::InputGrab(Display* display, ::Window window)
    : display_(display), xcb_(XGetXCBConnection(display)), window_(window) {}

InputGrab::~InputGrab() {
    release();
}

InputGrab::Asked InputGrab::ask() {
    // Asking again for a grab this client holds only confirms it.
    Asked asked;
    if (!keyboard_) {
        asked.keyboard =
            xcb_grab_keyboard(xcb_, False, window_, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)
                .sequence;
    }
    if (!pointer_) {
        // No cursor of the grab's own: the one of the window beneath the
        // pointer shows, none over the lock's windows, the arrow over a dialog.
        asked.pointer = xcb_grab_pointer(xcb_, False, window_, pointerEvents, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                                         XCB_NONE, XCB_NONE, XCB_CURRENT_TIME)
                            .sequence;
    }
    return asked;
}

bool InputGrab::settle(const Asked& asked) {
    if (asked.keyboard != 0) keyboard_ = granted(xcb_grab_keyboard_reply, xcb_, asked.keyboard);
    if (asked.pointer != 0) pointer_ = granted(xcb_grab_pointer_reply, xcb_, asked.pointer);
    return held();
}

bool InputGrab::takeWithin(int milliseconds) {
    const uint64_t end = monotonicMilliseconds() + static_cast<uint64_t>(milliseconds);
    while (!take()) {
        if (monotonicMilliseconds() >= end) return false;
        // Another client (a menu, a drag) usually lets go within moments.
        timespec pause{0, 50 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
    return true;
}

void InputGrab::release() {
    if (!connectionBroken(display_)) {
        XUngrabKeyboard(display_, CurrentTime);
        XUngrabPointer(display_, CurrentTime);
    }
    keyboard_ = pointer_ = false;
}

std::string InputGrab::heldElsewhere() const {
    if (!keyboard_ && !pointer_) return "the keyboard and the pointer";
    if (!keyboard_) return "the keyboard";
    if (!pointer_) return "the pointer";
    return "";
}

}  // namespace platform::lock
