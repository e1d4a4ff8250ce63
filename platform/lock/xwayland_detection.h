// Whether the X display is Xwayland: the X server a Wayland compositor runs
// for its X programs. A saver there would lock nothing: its grabs hold only
// inside Xwayland, so keys still reach the Wayland windows, and the window it
// shows is never put on the screen by a rootless Xwayland. Saver mode refuses
// there before it grabs or maps anything; configure mode runs as anywhere.
//
// The X guardian asks on the connection it opens anyway; a child started
// again by exec, and a child of the Wayland guardian, which tries X first,
// asks on a connection of its own.
#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <string>

#include "platform/lock/server_monitors.h"

namespace platform::lock {

// The message to refuse with when `display` is Xwayland (its RandR monitors
// are named XWAYLAND0, XWAYLAND1, ...); none on any other server.
// `onDefaultRoot` are the monitors the server told for the default screen.
std::optional<std::string> xwaylandRefusal(Display* display, const std::optional<ServerMonitors>& onDefaultRoot);
// The same for $DISPLAY, on a connection of its own; none also when no
// display opens (the caller reports that itself).
std::optional<std::string> xwaylandRefusal();

}  // namespace platform::lock
