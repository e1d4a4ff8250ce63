#include "platform/x11/x11_active_window.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <string>

#include "platform/x11/x11_display.h"
#include "platform/x11/x11_toplevel_windows.h"

namespace platform::x11 {

namespace {

// The child of the root that holds `window`: a top-level window (or, under a
// window manager that names no active window, the frame round one).
::Window topLevelOf(Display* display, ::Window root, ::Window window) {
    while (window != None && window != root) {
        ::Window rootReturn = None, parent = None;
        ::Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, window, &rootReturn, &parent, &children, &count)) return None;
        if (children != nullptr) XFree(children);
        if (parent == root) return window;
        window = parent;
    }
    return None;
}

::Window focusedTopLevel(Display* display, ::Window root) {
    ::Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    if (focus == None || focus == PointerRoot) return None;
    return topLevelOf(display, root, focus);
}

// Only printable ASCII survives: the caption is for the trace and the
// platform's own drawing, and a name's encoding is the other program's.
std::string captionOf(Display* display, ::Window window) {
    char* name = nullptr;
    std::string caption;
    if (XFetchName(display, window, &name) && name != nullptr) {
        for (const char* c = name; *c != '\0'; ++c) caption += (*c >= 0x20 && *c < 0x7F) ? *c : '?';
        XFree(name);
    }
    return caption;
}

enum class Listing { Listed, NotListed, NoList };

// Whether the window manager lists the window among the windows it manages
// (_NET_CLIENT_LIST on the root); no request names the window itself.
Listing clientListing(Display* display, ::Window root, ::Window window) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom name = XInternAtom(display, "_NET_CLIENT_LIST", True);
    Listing listing = Listing::NoList;
    if (name != None &&
        XGetWindowProperty(display, root, name, 0, 1 << 16, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
            Success &&
        type == XA_WINDOW && format == 32) {
        const auto* clients = reinterpret_cast<const unsigned long*>(data);
        listing = std::find(clients, clients + count, window) != clients + count ? Listing::Listed : Listing::NotListed;
    }
    if (data != nullptr) XFree(data);
    return listing;
}

// The active window as the window manager tells it. A manager that lists
// its windows is believed alone: _NET_ACTIVE_WINDOW then counts only when it
// names one of them, as it may still name a window that is gone, or hold any
// id another client put there (and asking about a window that does not exist
// is a protocol error); the keyboard focus may then rest on the manager's
// own hidden window. Without a list, the focus tells.
::Window activeTopLevel(Display* display, ::Window root) {
    const ::Window named = windowProperty(display, root, "_NET_ACTIVE_WINDOW");
    switch (clientListing(display, root, named)) {
        case Listing::Listed: return named;
        case Listing::NotListed: return None;
        case Listing::NoList: return named != None ? named : focusedTopLevel(display, root);
    }
    return None;
}

}  // namespace

std::optional<ForeignWindow> activeWindowOnScreen(Display* display, ::Window root) {
    // The window may go at any moment, between one request and the next; a
    // request about a window gone is an ordinary case, and then nothing owns
    // the dialog.
    ExpectedErrors windowMayBeGone(display);
    const ::Window window = activeTopLevel(display, root);
    if (window == None || window == root) return std::nullopt;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) return std::nullopt;
    int x = 0, y = 0;
    ::Window child = None;
    if (!XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child)) return std::nullopt;
    ForeignWindow foreign;
    foreign.client = Rect::fromSize({x, y}, {attributes.width, attributes.height});
    foreign.bounds = *foreign.client;
    foreign.caption = captionOf(display, window);
    foreign.drawing = ForeignWindow::Drawing::ByDisplay;
    foreign.displayId = window;
    if (windowMayBeGone.anyAfterSync()) return std::nullopt;
    return foreign;
}

}  // namespace platform::x11
