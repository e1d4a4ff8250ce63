#include "platform/x11/x11_active_window.h"

#include <X11/Xutil.h>

#include <string>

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

}  // namespace

std::optional<ForeignWindow> activeWindowOnScreen(Display* display, ::Window root) {
    ::Window window = windowProperty(display, root, "_NET_ACTIVE_WINDOW");
    if (window == None) window = focusedTopLevel(display, root);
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
    return foreign;
}

}  // namespace platform::x11
