#include "platform/guardian/input_relay.h"

#include <X11/XKBlib.h>

#include <cstdio>

#include "platform/lock/x_input.h"

namespace platform::guardian {

InputRelay::InputRelay(Display* display, const lock::MonitorLayout& layout)
    : display_(display), layout_(layout), grab_(display, DefaultRootWindow(display)) {
    // Without detectable auto-repeat a held key sends release-press pairs,
    // of which take() drops the releases.
    Bool supported = False;
    detectableAutoRepeat_ = XkbSetDetectableAutoRepeat(display_, True, &supported) && supported;
}

bool InputRelay::grab(int patience) {
    if (grab_.take()) return true;
    std::fprintf(stderr, "sinkwell: another program holds %s; waiting up to %d s for it to let go\n",
                 grab_.heldElsewhere().c_str(), patience / 1000);
    return grab_.takeWithin(patience);
}

std::vector<InputEvent> InputRelay::take() {
    std::vector<InputEvent> taken;
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        InputEvent input;
        switch (event.type) {
            case KeyPress:
            case KeyRelease: {
                XKeyEvent& key = event.xkey;
                if (event.type == KeyRelease && !detectableAutoRepeat_ && lock::isRepeatRelease(display_, key)) {
                    continue;
                }
                const Point at = lock::onProgramScreen(layout_, Point{key.x_root, key.y_root});
                taken.push_back(lock::keyEventOf(key, event.type == KeyPress, at));
                continue;
            }
            case ButtonPress:
            case ButtonRelease: {
                const XButtonEvent& button = event.xbutton;
                const std::optional<MouseButton> which = lock::mouseButtonOf(button.button);
                if (!which) continue;
                input.kind = event.type == ButtonPress ? InputEvent::Kind::ButtonDown : InputEvent::Kind::ButtonUp;
                input.button = *which;
                input.position = lock::onProgramScreen(layout_, Point{button.x_root, button.y_root});
                taken.push_back(input);
                continue;
            }
            case MotionNotify:
                input.kind = InputEvent::Kind::MouseMove;
                input.position = lock::onProgramScreen(layout_, Point{event.xmotion.x_root, event.xmotion.y_root});
                taken.push_back(input);
                continue;
            default: continue;
        }
    }
    return taken;
}

}  // namespace platform::guardian
