// The picture an output shows, taken through wlr-screencopy into shared
// memory: what the saver sinks.
#pragma once

#include <optional>
#include <string>

#include "platform/backend/surface.h"
#include "platform/wayland/wayland_connection.h"

namespace platform::wayland {

// What `output` shows now, in its own pixels; none, with the reason, when
// the compositor has no screen copy or refuses this one.
std::optional<Image> captureOutput(WaylandConnection& connection, const Output& output, std::string& error);

}  // namespace platform::wayland
