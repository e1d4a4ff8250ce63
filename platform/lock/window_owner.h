// Which process made a window: the X server knows the process of each local
// client (the X-Resource extension tells it), so a window another program
// puts among the lock's can be told from the lock's own, whose processes are
// the guardian and its child.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <optional>

namespace platform::lock {

// The process of the client that made `window`; none when the server cannot
// say (no X-Resource, a client over the network, a window gone).
std::optional<pid_t> processOfWindow(Display* display, ::Window window);

}  // namespace platform::lock
