#include "platform/lock/root_and_overlay.h"

#include <X11/Xlib-xcb.h>
#include <X11/extensions/composite.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/lock/extension_requests.h"

namespace platform::lock {

namespace {

// xcb keeps the extension's opcode by this object's address.
xcb_extension_t composite{COMPOSITE_NAME, 0};

// Where the overlay window lies in the answer that gives it.
constexpr size_t overlayOffset = 8;

}  // namespace

void askForComposite(Display* display) {
    xcb_prefetch_extension_data(XGetXCBConnection(display), &composite);
}

RootAndOverlay askRootAndOverlay(Display* display, ::Window root) {
    xcb_connection_t* xcb = XGetXCBConnection(display);
    // Xlib hands xcb what it holds before xcb writes, so these go after
    // every request made so far. The answers come in the order asked: the
    // last one in, all of them are.
    const xcb_get_geometry_cookie_t geometry = xcb_get_geometry(xcb, static_cast<xcb_drawable_t>(root));
    ExtensionRequests requests(display, composite);
    unsigned versionAsked = 0, overlayAsked = 0;
    if (requests.present()) {
        // The version the program speaks goes first, as the extension
        // expects; a server before 0.3, which has no overlay window, answers
        // the request for it with an error.
        const uint32_t version[] = {0, 3};
        versionAsked = requests.send(X_CompositeQueryVersion, version);
        const uint32_t window[] = {static_cast<uint32_t>(root)};
        overlayAsked = requests.send(X_CompositeGetOverlayWindow, window);
    }
    RootAndOverlay now;
    if (const Reply overlay = requests.reply(overlayAsked)) now.overlay = replyWord(overlay, overlayOffset);
    // Read, so that xcb keeps nothing of it.
    requests.reply(versionAsked);
    xcb_generic_error_t* error = nullptr;
    if (xcb_get_geometry_reply_t* reply = xcb_get_geometry_reply(xcb, geometry, &error)) {
        now.rootSize = Size{reply->width, reply->height};
        std::free(reply);
    }
    std::free(error);
    return now;
}

}  // namespace platform::lock
