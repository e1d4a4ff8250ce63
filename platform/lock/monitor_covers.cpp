/*
 * Covers X screens with black windows. The constructor covers the default root only when there are
 * several monitors, then the root of each other X screen. windows_ owns the covers, while
 * defaultCover_ only repeats the id of the first one, so that rootResized can find it.
 */
#include "platform/lock/monitor_covers.h"

#include <algorithm>

namespace platform::lock {

BlackCovers::BlackCovers(Display* display, const MonitorLayout& layout) : display_(display) {
    const int defaultScreen = DefaultScreen(display);
    if (layout.several) {
        cover(defaultScreen, layout.root);
        // The default root's cover was added just now, so it is the last in the list.
        defaultCover_ = windows_.back().get();
    }
    for (int screen = 0; screen < ScreenCount(display); ++screen) {
        if (screen == defaultScreen) continue;
        cover(screen, Rect::fromSize({}, {DisplayWidth(display, screen), DisplayHeight(display, screen)}));
    }
}

void BlackCovers::cover(int screen, const Rect& area) {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(display_, screen);
    const ::Window window =
        XCreateWindow(display_, RootWindow(display_, screen), area.left, area.top, static_cast<unsigned>(area.width()),
                      static_cast<unsigned>(area.height()), 0, CopyFromParent, InputOutput, CopyFromParent,
                      CWOverrideRedirect | CWBackPixel, &attributes);
    XStoreName(display_, window, "Sinkwell cover");
    windows_.emplace_back(display_, window);
    XMapRaised(display_, window);
}

void BlackCovers::raise() {
    for (const UniqueWindow& window : windows_) XRaiseWindow(display_, window.get());
}

void BlackCovers::rootResized(Size size) {
    // With a single monitor the default root has no cover, and there is nothing to resize.
    if (defaultCover_ != None) {
        // X refuses a window side of 0 with BadValue, so a size of 0x0 becomes 1x1.
        XResizeWindow(display_, defaultCover_, static_cast<unsigned>(std::max(1, size.width)),
                      static_cast<unsigned>(std::max(1, size.height)));
    }
}

bool BlackCovers::owns(::Window window) const {
    return std::any_of(windows_.begin(), windows_.end(),
                       [window](const UniqueWindow& own) { return own.get() == window; });
}

}  // namespace platform::lock
