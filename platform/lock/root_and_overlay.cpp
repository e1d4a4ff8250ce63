#include "platform/lock/root_and_overlay.h"

#include <X11/Xlib-xcb.h>
#include <X11/extensions/Xcomposite.h>

#include <cstdlib>

namespace platform::lock {

RootAndOverlay askRootAndOverlay(Display* display, ::Window root, bool withOverlay) {
    xcb_connection_t* xcb = XGetXCBConnection(display);
    // Xlib hands xcb what it holds before xcb writes, so the size is asked
    // after every request made so far, and before the overlay: its answer is
    // in by the time Xlib has the overlay's, and reading it waits no more.
    const xcb_get_geometry_cookie_t geometry = xcb_get_geometry(xcb, static_cast<xcb_drawable_t>(root));
    RootAndOverlay now;
    if (withOverlay) now.overlay = XCompositeGetOverlayWindow(display, root);
    xcb_generic_error_t* error = nullptr;
    if (xcb_get_geometry_reply_t* reply = xcb_get_geometry_reply(xcb, geometry, &error)) {
        now.rootSize = Size{reply->width, reply->height};
        std::free(reply);
    }
    std::free(error);
    return now;
}

}  // namespace platform::lock
