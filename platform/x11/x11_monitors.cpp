/*
 * Finds which parts of the root the monitors show, and lays black windows over the screens. The
 * layout decides whether the default screen gets a cover; each other screen of the display gets
 * one regardless. The covers are kept in one list, which raising and ownership checks go through,
 * while a resize of the root reaches only the default screen's cover.
 */
#include "platform/x11/x11_monitors.h"

#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <optional>

namespace platform::x11 {

MonitorLayout queryMonitorLayout(Display* display, ::Window root) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, root, &attributes);
    MonitorLayout layout;
    layout.root = Rect::fromSize({}, {attributes.width, attributes.height});
    // The whole root as primary is a complete answer already, so the early returns below can hand
    // it back as it is.
    layout.primary = layout.root;

    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    // XRRGetMonitors needs RandR 1.5; a server with 1.4 gets the whole root.
    if (!XRRQueryExtension(display, &eventBase, &errorBase) || !XRRQueryVersion(display, &major, &minor) ||
        (major == 1 && minor < 5)) {
        return layout;
    }
    int count = 0;
    XRRMonitorInfo* monitors = XRRGetMonitors(display, root, True, &count);
    if (monitors == nullptr) return layout;
    std::vector<Rect> areas;
    std::optional<Rect> primary;
    for (int i = 0; i < count; ++i) {
        // Only what lies on the root shows anything.
        const Rect area = Rect::fromSize({monitors[i].x, monitors[i].y}, {monitors[i].width, monitors[i].height})
                              .intersect(layout.root);
        // On a root 1920 wide, a monitor at x 1280 and 1280 wide keeps 640; one at x 1920 keeps
        // nothing and cannot become the primary either.
        if (area.empty()) continue;
        if (monitors[i].primary && !primary) primary = area;
        // Monitors that show the same area are one monitor to the program.
        if (std::find(areas.begin(), areas.end(), area) == areas.end()) areas.push_back(area);
    }
    XRRFreeMonitors(monitors);
    // Two mirrored monitors leave one area here, and so count as a single monitor with the whole
    // root as primary.
    if (areas.size() < 2) return layout;
    layout.several = true;
    // Without a primary one the server's first monitor stands in for it.
    layout.primary = primary.value_or(areas.front());
    return layout;
}

BlackCovers::BlackCovers(Display* display, const MonitorLayout& layout) : display_(display) {
    const int defaultScreen = DefaultScreen(display);
    if (layout.several) {
        cover(defaultScreen, layout.root);
        // Taken before the loop below appends the other screens' covers, while back() is still
        // this one.
        defaultCover_ = windows_.back().get();
    }
    for (int screen = 0; screen < ScreenCount(display); ++screen) {
        if (screen == defaultScreen) continue;
        cover(screen, Rect::fromSize({}, {DisplayWidth(display, screen), DisplayHeight(display, screen)}));
    }
}

void BlackCovers::cover(int screen, const Rect& area) {
    XSetWindowAttributes attributes{};
    // Keeps a window manager from framing or moving the cover.
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(display_, screen);
    const ::Window window = XCreateWindow(display_, RootWindow(display_, screen), area.left, area.top, static_cast<unsigned>(area.width()),
                                          static_cast<unsigned>(area.height()), 0, CopyFromParent, InputOutput,
                                          CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XStoreName(display_, window, "Sinkwell cover");
    windows_.emplace_back(display_, window);
    XMapRaised(display_, window);
}

void BlackCovers::raise() {
    for (const UniqueWindow& window : windows_) XRaiseWindow(display_, window.get());
}

void BlackCovers::rootResized(Size size) {
    if (defaultCover_ != None) {
        // The server refuses a width or height of 0, so 0 becomes 1.
        XResizeWindow(display_, defaultCover_, static_cast<unsigned>(std::max(1, size.width)),
                      static_cast<unsigned>(std::max(1, size.height)));
    }
}

bool BlackCovers::owns(::Window window) const {
    return std::any_of(windows_.begin(), windows_.end(),
                       [window](const UniqueWindow& own) { return own.get() == window; });
}

}  // namespace platform::x11
