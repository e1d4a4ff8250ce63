#include <X11/Xlib.h>

#include <cstdlib>

#include "platform/runtime/backend_registry.h"

namespace platform {

std::unique_ptr<Backend> createX11Backend(std::string& error) {
    const char* name = std::getenv("DISPLAY");
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        error = std::string("there is no X display to run on (DISPLAY is ") + (name != nullptr ? name : "not set") + ")";
        return nullptr;
    }
    XCloseDisplay(display);
    error = "this build has no X11 backend yet";
    return nullptr;
}

}  // namespace platform
