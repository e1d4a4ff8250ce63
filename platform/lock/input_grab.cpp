#include "platform/lock/input_grab.h"

#include <time.h>

#include "platform/backend/monotonic_clock.h"

namespace platform::lock {

namespace {

constexpr unsigned pointerEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;

}  // namespace

InputGrab::InputGrab(Display* display, ::Window window) : display_(display), window_(window) {}

InputGrab::~InputGrab() {
    release();
}

bool InputGrab::take() {
    // Asking again for a grab this client holds only confirms it.
    if (!keyboard_) {
        keyboard_ = XGrabKeyboard(display_, window_, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
    }
    if (!pointer_) {
        // No cursor of the grab's own: the one of the window beneath the
        // pointer shows, none over the lock's windows, the arrow over a dialog.
        pointer_ = XGrabPointer(display_, window_, False, pointerEvents, GrabModeAsync, GrabModeAsync, None, None,
                                CurrentTime) == GrabSuccess;
    }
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
    XUngrabKeyboard(display_, CurrentTime);
    XUngrabPointer(display_, CurrentTime);
    keyboard_ = pointer_ = false;
}

std::string InputGrab::heldElsewhere() const {
    if (!keyboard_ && !pointer_) return "the keyboard and the pointer";
    if (!keyboard_) return "the keyboard";
    if (!pointer_) return "the pointer";
    return "";
}

}  // namespace platform::lock
