#include "platform/lock/root_and_overlay.h"

#include <X11/Xlib-xcb.h>

#include <cstdlib>
#include <utility>

namespace platform::lock {

RootAndOverlay askRootAndOverlay(Display* display, ::Window root, CompositeExtension& composite) {
    // Read long since: asked while the program started.
    const uint8_t opcode = composite.opcode();
    xcb_connection_t* xcb = XGetXCBConnection(display);
    // Xlib hands xcb what it holds before xcb writes, so these go after
    // every request made so far. The size is answered before the overlay,
    // and so is in by the time the overlay is.
    const xcb_get_geometry_cookie_t geometry = xcb_get_geometry(xcb, static_cast<xcb_drawable_t>(root));
    const unsigned overlayAsked = askOverlayWindow(display, opcode, root);
    RootAndOverlay now{{}, overlayWindowAnswer(display, opcode, root, overlayAsked)};
    xcb_generic_error_t* error = nullptr;
    if (xcb_get_geometry_reply_t* reply = xcb_get_geometry_reply(xcb, geometry, &error)) {
        now.rootSize = Size{reply->width, reply->height};
        std::free(reply);
    }
    std::free(error);
    return now;
}

}  // namespace platform::lock
