// A grab on one input device (XInput 2), asked for on the connection Xlib
// opened without waiting for its answer, so that the grabs of every device
// go out together and are answered in one wait. Xlib's own call waits for
// each answer before it sends the next request. The requests are built
// here: the extension's xcb library would be one more to load at every start.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XI2.h>
#include <xcb/xcb.h>

#include <array>
#include <optional>

namespace platform::lock {

// The device events a grab asks for, a bit for each event type.
using DeviceEventMask = std::array<unsigned char, XIMaskLen(XI_LASTEVENT)>;

// Asks the extension of major `opcode` for an asynchronous grab of `device`
// on `window`, with the events of `mask`; the request's number, for
// deviceGrabStatus, or 0 when the connection is broken.
unsigned askForDeviceGrab(xcb_connection_t* xcb, int opcode, ::Window window, int device, const DeviceEventMask& mask);

// The status the server answered (GrabSuccess, AlreadyGrabbed, ...); none
// when it answered with an error, such as a device unplugged meanwhile, or
// the connection broke. The error is the caller's alone: Xlib's handler
// never sees it.
std::optional<int> deviceGrabStatus(xcb_connection_t* xcb, unsigned request);

}  // namespace platform::lock
