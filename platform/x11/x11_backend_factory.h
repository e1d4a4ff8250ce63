// The X11 backend's factory, for the start-up code: it gives a backend, or
// none with the reason when it cannot run here. (The headless backend
// cannot fail and is made directly.)
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/backend/backend.h"

namespace platform {

// The X11 backend on $DISPLAY; none, with the reason, when no display opens.
std::unique_ptr<Backend> createX11Backend(std::string& error);

// The backend of a display hack of xscreensaver on $DISPLAY, drawing on the
// window its `words` (-window-id ID, -root) or $XSCREENSAVER_WINDOW name,
// after xscreensaver-getimage has put its picture there. `restart` runs the
// hack again from the start when that window changes size. None, with the
// reason, for bad words, no display, or no such window.
std::unique_ptr<Backend> createHackBackend(const std::string& words, std::function<void()> restart,
                                           std::string& error);

}  // namespace platform
