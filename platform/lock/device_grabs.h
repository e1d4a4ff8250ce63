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
//
// A key pressed through the core keyboard and let go once its device is
// grabbed would stay down for the core keyboard, which the server then
// repeats without end, in the lock and after it. So keyboards are grabbed
// only while no key is down, buttons likewise, and a core key that still
// arrives while every keyboard is held (such a key, or a device missed)
// makes the lock let go of the keyboards until every key is up again.
#pragma once

#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace platform::lock {

class DeviceGrabs {
  public:
    enum class Kind { Keyboard, Pointer };
    // The devices to hold as the server listed them, and whether a key or
    // a button was down then.
    struct Survey {
        // False when the server listed no devices.
        bool listed = false;
        // The enabled slave devices, floating ones too.
        std::vector<std::pair<int, Kind>> slaves;
        bool keysUp = false;
        bool buttonsUp = false;
    };

    // Grabs on `window`, which should be the root: it stays viewable. Does
    // nothing where the server has no XInput 2.
    DeviceGrabs(Display* display, ::Window window);
    ~DeviceGrabs();
    DeviceGrabs(const DeviceGrabs&) = delete;
    DeviceGrabs& operator=(const DeviceGrabs&) = delete;

    bool available() const { return opcode_ >= 0; }
    // Asks for the devices, the keys and the buttons together and waits
    // once, for all of them. Requests sent before, whose answers are waited
    // for after, are answered in the same wait.
    Survey survey();
    // Grabs every device of `survey` not held yet, keyboards only while no
    // key was down and pointers only while no button was; true when all
    // are held. The grabs go out together, answered in one wait.
    bool take(const Survey& survey);
    // Both at once. Devices added later are grabbed as coreEventOf() hears
    // of them.
    bool take() { return take(survey()); }
    // Whether the last take() got every device (true without XInput 2).
    bool held() const { return complete_; }
    // Whether another client held a device at the last take().
    bool refused() const { return refused_; }
    // A core grab was broken: the server lets go of the device grabs with
    // it and says nothing of them, so the next take() asks for all again.
    void mayBeLost();
    // A key came through the core keyboard (see the header's comment).
    void coreKeyArrived();
    // Lets go of every device grab.
    void release();

    // For an event of the holder's connection: a key, button or motion of a
    // grabbed device as the core event it stands for (relative to the grab
    // window); a change of the devices is acted on. None for every other
    // event, and for those two.
    std::optional<XEvent> coreEventOf(XEvent& event);

  private:
    Display* display_;
    xcb_connection_t* xcb_;
    ::Window window_;
    int opcode_ = -1;
    std::map<int, Kind> held_;
    bool complete_ = true;
    bool refused_ = false;
};

}  // namespace platform::lock
