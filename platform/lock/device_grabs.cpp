#include "platform/lock/device_grabs.h"

#include <X11/extensions/XInput2.h>

#include <array>

namespace platform::lock {

namespace {

// The device events a grab asks for, keyboards and pointers alike.
std::array<unsigned char, XIMaskLen(XI_LASTEVENT)> grabbedEvents() {
    std::array<unsigned char, XIMaskLen(XI_LASTEVENT)> mask{};
    for (int type : {XI_KeyPress, XI_KeyRelease, XI_ButtonPress, XI_ButtonRelease, XI_Motion}) {
        XISetMask(mask.data(), type);
    }
    return mask;
}

bool isSlave(int use) {
    return use == XISlaveKeyboard || use == XISlavePointer || use == XIFloatingSlave;
}

// A floating device is a keyboard when it has keys.
bool isKeyboard(const XIDeviceInfo& device) {
    if (device.use == XISlaveKeyboard) return true;
    if (device.use != XIFloatingSlave) return false;
    for (int i = 0; i < device.num_classes; ++i) {
        if (device.classes[i]->type == XIKeyClass) return true;
    }
    return false;
}

bool anyKeyDown(Display* display) {
    char keys[32] = {};
    XQueryKeymap(display, keys);
    for (char byte : keys) {
        if (byte != 0) return true;
    }
    return false;
}

bool anyButtonDown(Display* display) {
    ::Window root = None, child = None;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned state = 0;
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y, &state);
    return (state & (Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask)) != 0;
}

// The core state of a device event: modifiers, group and buttons.
unsigned coreState(const XIDeviceEvent& device) {
    unsigned state = static_cast<unsigned>(device.mods.effective) & 0xFF;
    state |= (static_cast<unsigned>(device.group.effective) & 0x3) << 13;
    for (int button = 1; button <= 5; ++button) {
        if (button < device.buttons.mask_len * 8 && XIMaskIsSet(device.buttons.mask, button)) {
            state |= Button1Mask << (button - 1);
        }
    }
    return state;
}

// Key, button and motion events share one layout; only their type and the
// field after the state (a key code, a button, the hint) differ.
template <typename CoreEvent, typename Detail>
CoreEvent fromDeviceEvent(int type, Display* display, const XIDeviceEvent& device, Detail detail) {
    return CoreEvent{type,
                     device.serial,
                     False,
                     display,
                     device.event,
                     device.root,
                     device.child,
                     device.time,
                     static_cast<int>(device.event_x),
                     static_cast<int>(device.event_y),
                     static_cast<int>(device.root_x),
                     static_cast<int>(device.root_y),
                     coreState(device),
                     detail,
                     True};
}

XEvent coreEvent(Display* display, const XIDeviceEvent& device) {
    XEvent core{};
    const unsigned detail = static_cast<unsigned>(device.detail);
    switch (device.evtype) {
        case XI_KeyPress:
        case XI_KeyRelease:
            core.xkey = fromDeviceEvent<XKeyEvent>(device.evtype == XI_KeyPress ? KeyPress : KeyRelease, display,
                                                   device, detail);
            break;
        case XI_ButtonPress:
        case XI_ButtonRelease:
            core.xbutton = fromDeviceEvent<XButtonEvent>(device.evtype == XI_ButtonPress ? ButtonPress : ButtonRelease,
                                                         display, device, detail);
            break;
        default:
            core.xmotion =
                fromDeviceEvent<XMotionEvent>(MotionNotify, display, device, static_cast<char>(NotifyNormal));
            break;
    }
    return core;
}

}  // namespace

DeviceGrabs::DeviceGrabs(Display* display, ::Window window) : display_(display), window_(window) {
    int event = 0, error = 0, opcode = 0;
    if (!XQueryExtension(display_, "XInputExtension", &opcode, &event, &error)) return;
    int major = 2, minor = 2;
    if (XIQueryVersion(display_, &major, &minor) != Success || major < 2) return;
    opcode_ = opcode;
    // Devices plugged in later, and slaves set floating, are told of here.
    std::array<unsigned char, XIMaskLen(XI_LASTEVENT)> changes{};
    XISetMask(changes.data(), XI_HierarchyChanged);
    XIEventMask selection{XIAllDevices, static_cast<int>(changes.size()), changes.data()};
    XISelectEvents(display_, DefaultRootWindow(display_), &selection, 1);
}

DeviceGrabs::~DeviceGrabs() {
    release();
}

bool DeviceGrabs::take() {
    if (!available()) return true;
    int count = 0;
    XIDeviceInfo* devices = XIQueryDevice(display_, XIAllDevices, &count);
    if (devices == nullptr) return complete_ = false;
    std::array<unsigned char, XIMaskLen(XI_LASTEVENT)> mask = grabbedEvents();
    const bool keysUp = !anyKeyDown(display_);
    const bool buttonsUp = !anyButtonDown(display_);
    bool all = true;
    refused_ = false;
    std::map<int, Kind> present;
    for (int i = 0; i < count; ++i) {
        const XIDeviceInfo& device = devices[i];
        if (!isSlave(device.use) || !device.enabled) continue;
        const Kind kind = isKeyboard(device) ? Kind::Keyboard : Kind::Pointer;
        present.emplace(device.deviceid, kind);
        if (held_.count(device.deviceid) != 0) continue;
        if (!(kind == Kind::Keyboard ? keysUp : buttonsUp)) {
            all = false;
            continue;
        }
        XIEventMask events{device.deviceid, static_cast<int>(mask.size()), mask.data()};
        const int status = XIGrabDevice(display_, device.deviceid, window_, CurrentTime, None, XIGrabModeAsync,
                                        XIGrabModeAsync, False, &events);
        if (status == GrabSuccess) {
            held_.emplace(device.deviceid, kind);
        } else {
            all = false;
            if (status == AlreadyGrabbed) refused_ = true;
        }
    }
    XIFreeDeviceInfo(devices);
    // A device unplugged takes its grab with it.
    std::erase_if(held_, [&](const auto& entry) { return present.count(entry.first) == 0; });
    return complete_ = all;
}

void DeviceGrabs::mayBeLost() {
    held_.clear();
    complete_ = false;
}

void DeviceGrabs::coreKeyArrived() {
    bool letGo = false;
    for (auto entry = held_.begin(); entry != held_.end();) {
        if (entry->second == Kind::Keyboard) {
            XIUngrabDevice(display_, entry->first, CurrentTime);
            entry = held_.erase(entry);
            letGo = true;
        } else {
            ++entry;
        }
    }
    if (letGo) complete_ = false;
}

void DeviceGrabs::release() {
    for (const auto& [id, kind] : held_) XIUngrabDevice(display_, id, CurrentTime);
    held_.clear();
}

std::optional<XEvent> DeviceGrabs::coreEventOf(XEvent& event) {
    if (!available() || event.type != GenericEvent || event.xcookie.extension != opcode_) return std::nullopt;
    if (!XGetEventData(display_, &event.xcookie)) return std::nullopt;
    std::optional<XEvent> core;
    switch (event.xcookie.evtype) {
        case XI_HierarchyChanged: take(); break;
        case XI_KeyPress:
        case XI_KeyRelease:
        case XI_ButtonPress:
        case XI_ButtonRelease:
        case XI_Motion: core = coreEvent(display_, *static_cast<const XIDeviceEvent*>(event.xcookie.data)); break;
        default: break;
    }
    XFreeEventData(display_, &event.xcookie);
    return core;
}

}  // namespace platform::lock
