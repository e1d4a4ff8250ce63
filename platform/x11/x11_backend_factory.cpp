/*
 * Each factory opens the display, hands its ownership to the backend it makes, and on failure
 * returns null with the reason in `error`. The hack's factory also settles which window to draw
 * on, and checks it before anything is put there.
 */
#include "platform/x11/x11_backend_factory.h"
#include "platform/x11/x11_backend.h"

#include <cstdlib>
#include <cstdio>

#include "platform/x11/hack_backend.h"
#include "platform/x11/hack_target.h"
#include "platform/x11/image_loader.h"

namespace platform {

std::unique_ptr<Backend> createX11Backend(std::string& error) {
    std::unique_ptr<x11::X11Display> display = x11::X11Display::open(error);
    if (!display) return nullptr;
    return std::make_unique<x11::X11Backend>(std::move(display));
}

}  // namespace platform

namespace platform {

std::unique_ptr<Backend> createHackBackend(const std::string& words, std::function<void()> restart,
                                           std::string& error) {
    // Parsed before the display is opened, so bad words are reported even where there is no X
    // server.
    std::optional<x11::HackTarget> target = x11::parseHackTarget(words, std::getenv("XSCREENSAVER_WINDOW"), error);
    if (!target) return nullptr;
    std::unique_ptr<x11::X11Display> display = x11::X11Display::open(error);
    if (!display) return nullptr;
    Display* d = display->get();
    const ::Window window = std::holds_alternative<x11::RootWindow>(*target)
                                ? display->root()
                                : static_cast<::Window>(std::get<uint64_t>(*target));
    XWindowAttributes attributes{};
    // X11Display::open() has installed a handler that logs protocol errors and returns, so an id
    // that names no window ends up here as a zero result. An InputOnly window exists but cannot be
    // drawn on.
    if (!XGetWindowAttributes(d, window, &attributes) || attributes.c_class != InputOutput) {
        char id[24];
        std::snprintf(id, sizeof id, "0x%lx", static_cast<unsigned long>(window));
        error = std::string("there is no window ") + id + " to draw on";
        return nullptr;
    }
    x11::loadImageOnto(d, window);
    return std::make_unique<x11::HackBackend>(std::move(display), window, attributes, std::move(restart));
}

}  // namespace platform
