// The guardian where the compositor offers only the layer shell and the
// input inhibitor, both of which end with the client that holds them: here
// the guardian holds them itself (platform/wayland/layer_hold.h), and the
// program runs in a child that has no connection to the compositor. A child
// that dies leaves every output covered, the last frame on the sinking one
// and the inhibitor held, and the guardian starts a new child, which asks for
// the password the first one latched.
#pragma once

#include <memory>
#include <optional>

#include "platform/wayland/wayland_connection.h"

namespace platform::wayland_guardian {

// Guards the saver on the compositor at `connection`, which the guardian
// keeps; the status to end with.
std::optional<int> guardLayerShell(char** argv, std::unique_ptr<wayland::WaylandConnection> connection);

}  // namespace platform::wayland_guardian
