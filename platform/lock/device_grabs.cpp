#include "platform/lock/device_grabs.h"

#include <X11/Xlib-xcb.h>
#include <X11/extensions/XInput2.h>

#include <algorithm>
#include <array>
#include <cstdlib>

#include "platform/lock/broken_connection.h"
#include "platform/lock/device_grab_request.h"

namespace platform::lock {

namespace {

// The device events a grab asks for, keyboards and pointers alike.
DeviceEventMask grabbedEvents() {
    DeviceEventMask mask{};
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

// Whether no key is down; false when the server did not say.
bool allKeysUp(xcb_connection_t* xcb, xcb_query_keymap_cookie_t asked) {
    xcb_query_keymap_reply_t* keymap = xcb_query_keymap_reply(xcb, asked, nullptr);
    const bool up = keymap != nullptr && std::all_of(std::begin(keymap->keys), std::end(keymap->keys),
                                                     [](uint8_t byte) { return byte == 0; });
    std::free(keymap);
    return up;
}

// Whether no button is down; false when the server did not say.
bool allButtonsUp(xcb_connection_t* xcb, xcb_query_pointer_cookie_t asked) {
    xcb_query_pointer_reply_t* pointer = xcb_query_pointer_reply(xcb, asked, nullptr);
    constexpr unsigned buttons = Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask;
    const bool up = pointer != nullptr && (pointer->mask & buttons) == 0;
    std::free(pointer);
    return up;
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

DeviceGrabs::DeviceGrabs(Display* display, ::Window window)
    : display_(display), xcb_(XGetXCBConnection(display)), window_(window) {
    int event = 0, error = 0, opcode = 0;
    if (!XQueryExtension(display_, "XInputExtension", &opcode, &event, &error)) return;
    int major = 2, minor = 2;
    if (XIQueryVersion(display_, &major, &minor) != Success || major < 2) return;
    opcode_ = opcode;
    // Devices plugged in later, and slaves set floating, are told of here.
    DeviceEventMask changes{};
    XISetMask(changes.data(), XI_HierarchyChanged);
    XIEventMask selection{XIAllDevices, static_cast<int>(changes.size()), changes.data()};
    XISelectEvents(display_, DefaultRootWindow(display_), &selection, 1);
}

DeviceGrabs::~DeviceGrabs() {
    release();
}

DeviceGrabs::Survey DeviceGrabs::survey() {
    Survey survey;
    if (!available() || connectionBroken(display_)) return survey;
    // Sent first: Xlib's call for the devices below sends its own request
    // after them and waits, and their answers come before its own.
    const xcb_query_keymap_cookie_t keymap = xcb_query_keymap(xcb_);
    const xcb_query_pointer_cookie_t pointer = xcb_query_pointer(xcb_, DefaultRootWindow(display_));
    // Written by xcb itself, so that a connection broken meanwhile is found
    // here rather than by Xlib taking the connection back (see
    // broken_connection.h).
    xcb_flush(xcb_);
    if (connectionBroken(display_)) {
        xcb_discard_reply(xcb_, keymap.sequence);
        xcb_discard_reply(xcb_, pointer.sequence);
        return survey;
    }
    int count = 0;
    XIDeviceInfo* devices = XIQueryDevice(display_, XIAllDevices, &count);
    survey.keysUp = allKeysUp(xcb_, keymap);
    survey.buttonsUp = allButtonsUp(xcb_, pointer);
    if (devices == nullptr) return survey;
    survey.listed = true;
    for (int i = 0; i < count; ++i) {
        const XIDeviceInfo& device = devices[i];
        if (!isSlave(device.use) || !device.enabled) continue;
        survey.slaves.emplace_back(device.deviceid, isKeyboard(device) ? Kind::Keyboard : Kind::Pointer);
    }
    XIFreeDeviceInfo(devices);
    return survey;
}

bool DeviceGrabs::take(const Survey& survey) {
    if (!available()) return true;
    if (!survey.listed || connectionBroken(display_)) return complete_ = false;
    const DeviceEventMask mask = grabbedEvents();
    bool all = true;
    refused_ = false;
    std::map<int, Kind> present;
    // Every grab is sent before the first answer is waited for: each round
    // trip stands between the program's request and the cover.
    struct Asked {
        int id;
        Kind kind;
        unsigned request;
    };
    std::vector<Asked> asked;
    for (const auto& [id, kind] : survey.slaves) {
        present.emplace(id, kind);
        if (held_.count(id) != 0) continue;
        if (!(kind == Kind::Keyboard ? survey.keysUp : survey.buttonsUp)) {
            all = false;
            continue;
        }
        asked.push_back({id, kind, askForDeviceGrab(xcb_, opcode_, window_, id, mask)});
    }
    for (const Asked& device : asked) {
        const std::optional<int> status = deviceGrabStatus(xcb_, device.request);
        if (status == GrabSuccess) {
            held_.emplace(device.id, device.kind);
        } else {
            all = false;
            if (status == AlreadyGrabbed) refused_ = true;
        }
    }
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
            if (!connectionBroken(display_)) XIUngrabDevice(display_, entry->first, CurrentTime);
            entry = held_.erase(entry);
            letGo = true;
        } else {
            ++entry;
        }
    }
    if (letGo) complete_ = false;
}

void DeviceGrabs::release() {
    if (!connectionBroken(display_)) {
        for (const auto& [id, kind] : held_) XIUngrabDevice(display_, id, CurrentTime);
    }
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
