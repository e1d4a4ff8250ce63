#include "platform/x11/x11_backend_factory.h"
#include "platform/x11/x11_backend.h"

namespace platform {

std::unique_ptr<Backend> createX11Backend(std::string& error) {
    std::unique_ptr<x11::X11Display> display = x11::X11Display::open(error);
    if (!display) return nullptr;
    return std::make_unique<x11::X11Backend>(std::move(display));
}

}  // namespace platform
