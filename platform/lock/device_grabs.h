// Grabs on the input devices themselves (XInput 2): the core grabs hold the
// virtual core keyboard and pointer, but another client may still grab one
// of the physical or test devices under them (XIGrabDevice) and would then
// get every key typed, the password included. While the lock holds a grab
// on every slave device, such a grab fails.
//
// A grabbed device sends its input to its grabber only, as XInput 2 device
// events, and no longer through the core device: the holder reads its keys,
// buttons and motion here, turned back into core events, so the rest of its
// input handling stays as it is. A grabbed pointer no longer moves the
// visible cursor; its motion comes in a position of its own, which only
// counts by distance.
#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <set>

namespace platform::lock {

class DeviceGrabs {
  public:
    // Grabs on `window`, which should be the root: it stays viewable. Does
    // nothing where the server has no XInput 2.
    DeviceGrabs(Display* display, ::Window window);
    ~DeviceGrabs();
    DeviceGrabs(const DeviceGrabs&) = delete;
    DeviceGrabs& operator=(const DeviceGrabs&) = delete;

    bool available() const { return opcode_ >= 0; }
    // Grabs every slave keyboard and pointer not held yet (floating ones
    // too); true when all are held. Devices added later are grabbed as
    // coreEventOf() hears of them.
    bool take();
    // Whether the last take() got every device (true without XInput 2).
    bool held() const { return complete_; }
    // Lets go of every device grab.
    void release();

    // For an event of the holder's connection: a key, button or motion of a
    // grabbed device as the core event it stands for (relative to the grab
    // window); a change of the devices is acted on. None for every other
    // event, and for those two.
    std::optional<XEvent> coreEventOf(XEvent& event);

  private:
    Display* display_;
    ::Window window_;
    int opcode_ = -1;
    std::set<int> held_;
    bool complete_ = true;
};

}  // namespace platform::lock
