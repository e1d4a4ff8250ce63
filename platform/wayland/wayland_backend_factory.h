// The Wayland backend's factory, for the start-up code: it gives a backend,
// or none with the reason when it cannot run here.
#pragma once

#include <memory>
#include <string>

#include "platform/backend/backend.h"

namespace platform {

// The Wayland backend on $WAYLAND_DISPLAY; none, with the reason, when no
// compositor answers there.
std::unique_ptr<Backend> createWaylandBackend(std::string& error);

}  // namespace platform
