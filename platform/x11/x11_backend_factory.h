// The X11 backend's factory, for the start-up code: it gives a backend, or
// none with the reason when it cannot run here. (The headless backend
// cannot fail and is made directly.)
#pragma once

#include <memory>
#include <string>

#include "platform/backend/backend.h"

namespace platform {

// The X11 backend on $DISPLAY; none, with the reason, when no display opens.
std::unique_ptr<Backend> createX11Backend(std::string& error);

}  // namespace platform
