// The keyboard and the pointer, held for the saver on a connection of their
// own, which owns no window: while it lives no key or click reaches another
// program, whatever becomes of the program's child. What the grabs catch is
// the saver's input, turned into the seam's events at the root's pixels,
// from every monitor.
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

#include "platform/backend/input_event.h"
#include "platform/lock/device_grabs.h"
#include "platform/lock/input_grab.h"

namespace platform::guardian {

class InputRelay {
  public:
    explicit InputRelay(Display* display);

    // Takes both grabs, asking again for up to `patience` milliseconds while
    // another program holds one, and says once on stderr what it waits for.
    // Nothing is asked for before: a saver that refuses to start grabs nothing.
    bool grab(int patience);
    // What another program holds: "the keyboard", "the pointer" or both.
    std::string heldElsewhere() const { return grab_.heldElsewhere(); }
    int connection() const { return ConnectionNumber(display_); }
    // The input that arrived, oldest first, where it happened on the root.
    // A grab on the root window, which never stops being viewable, is taken
    // from its holder only by the server (see grabsMayBeLost); a device
    // another client holds is asked for again.
    std::vector<InputEvent> take();
    // The server let go of the grabs (a grab broken from the keyboard):
    // take() asks for all of them again.
    void grabsMayBeLost();
    // Every grab is held, or none is wanted yet: nothing is to be asked for again.
    bool holdsEveryDevice() const { return !wanted_ || (grab_.held() && deviceGrabs_.held()); }

  private:
    // Asks for the devices of `survey` not held yet; says once when another
    // client keeps one.
    void keepDeviceGrabs(const lock::DeviceGrabs::Survey& survey);

    Display* display_;
    lock::InputGrab grab_;
    // Every device under the core keyboard and pointer too, so that no other
    // client can grab one of them and read the keys.
    lock::DeviceGrabs deviceGrabs_;
    // grab() was asked for: from then on every grab lost is asked for again.
    bool wanted_ = false;
    bool deviceComplaintMade_ = false;
    bool repeatsAsked_ = false;
    bool detectableAutoRepeat_ = false;
};

}  // namespace platform::guardian
