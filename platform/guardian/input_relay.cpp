#include "platform/guardian/input_relay.h"

#include <X11/XKBlib.h>

#include <string.h>

#include <cstdio>

#include "platform/lock/broken_connection.h"
#include "platform/lock/x_input.h"

namespace platform::guardian {

InputRelay::InputRelay(Display* display)
    : display_(display),
      grab_(display, DefaultRootWindow(display)),
      deviceGrabs_(display, DefaultRootWindow(display)) {}

bool InputRelay::grab(int patience) {
    wanted_ = true;
    // The core grabs and the survey of the devices go out together and are
    // answered in one wait: each round trip stands between the program's
    // request for its window and the cover. The devices are grabbed only
    // once the core grabs are held.
    const lock::InputGrab::Asked asked = grab_.ask();
    lock::DeviceGrabs::Survey devices = deviceGrabs_.survey();
    if (!grab_.settle(asked)) {
        std::fprintf(stderr, "sinkwell: another program holds %s; waiting up to %d s for it to let go\n",
                     grab_.heldElsewhere().c_str(), patience / 1000);
        if (!grab_.takeWithin(patience)) return false;
        // A key may have gone down meanwhile, or a device come.
        devices = deviceGrabs_.survey();
    }
    keepDeviceGrabs(devices);
    return true;
}

void InputRelay::keepDeviceGrabs(const lock::DeviceGrabs::Survey& survey) {
    if (deviceGrabs_.take(survey) || !deviceGrabs_.refused() || deviceComplaintMade_) return;
    // The lock stays: the core grabs still keep every key from the other
    // programs' windows, but the holder of the device gets them.
    std::fputs(
        "sinkwell: another program holds an input device, and may read what is typed; the saver keeps "
        "asking for it\n",
        stderr);
    deviceComplaintMade_ = true;
}

std::vector<InputEvent> InputRelay::take() {
    std::vector<InputEvent> taken;
    if (lock::connectionBroken(display_)) {
        // Xlib's handler hears of it here, if it has not yet, and the
        // guardian replaces the connection (see broken_connection.h).
        XPending(display_);
        return taken;
    }
    while (XPending(display_) > 0) {
        XEvent event;
        // A key event may be one of the password's.
        struct Wipe {
            XEvent& event;
            ~Wipe() { explicit_bzero(&event, sizeof event); }
        } wipe{event};
        XNextEvent(display_, &event);
        // The grabbed devices' input comes as their own events.
        if (std::optional<XEvent> core = deviceGrabs_.coreEventOf(event)) {
            event = *core;
        } else if (event.type == KeyPress) {
            // Still the saver's, through the core grab.
            deviceGrabs_.coreKeyArrived();
        }
        InputEvent input;
        switch (event.type) {
            case KeyPress:
            case KeyRelease: {
                XKeyEvent& key = event.xkey;
                if (event.type == KeyRelease && !detectableAutoRepeat_ && lock::isRepeatRelease(display_, key)) {
                    continue;
                }
                taken.push_back(lock::keyEventOf(key, event.type == KeyPress, Point{key.x_root, key.y_root}));
                continue;
            }
            case ButtonPress:
            case ButtonRelease: {
                const XButtonEvent& button = event.xbutton;
                const std::optional<MouseButton> which = lock::mouseButtonOf(button.button);
                if (!which) continue;
                input.kind = event.type == ButtonPress ? InputEvent::Kind::ButtonDown : InputEvent::Kind::ButtonUp;
                input.button = *which;
                input.position = Point{button.x_root, button.y_root};
                taken.push_back(input);
                continue;
            }
            case MotionNotify:
                input.kind = InputEvent::Kind::MouseMove;
                input.position = Point{event.xmotion.x_root, event.xmotion.y_root};
                taken.push_back(input);
                continue;
            default: continue;
        }
    }
    if (!wanted_) return taken;
    if (!grab_.held()) grab_.take();
    if (!deviceGrabs_.held()) keepDeviceGrabs(deviceGrabs_.survey());
    if (!repeatsAsked_ && !lock::connectionBroken(display_)) {
        // Without detectable auto-repeat a held key sends release-press
        // pairs, of which the loop above drops the releases. Asked for once
        // the first input under the grabs was read (the input from before
        // the cover, which goes to nobody), so that its round trips do not
        // stand before the screen is covered.
        repeatsAsked_ = true;
        Bool supported = False;
        detectableAutoRepeat_ = XkbSetDetectableAutoRepeat(display_, True, &supported) && supported;
    }
    return taken;
}

void InputRelay::grabsMayBeLost() {
    wanted_ = true;
    grab_.mayBeLost();
    deviceGrabs_.mayBeLost();
}

}  // namespace platform::guardian
