#include "platform/lock/lock_layer.h"

#include <X11/extensions/Xcomposite.h>

namespace platform::lock {

bool hasOverlayWindow(Display* display) {
    int event = 0, error = 0, major = 0, minor = 3;
    if (!XCompositeQueryExtension(display, &event, &error)) return false;
    // The overlay window came with version 0.3.
    return XCompositeQueryVersion(display, &major, &minor) && (major > 0 || minor >= 3);
}

LockLayer::LockLayer(Display* display, ::Window root) : display_(display), root_(root) {
    if (hasOverlayWindow(display_)) overlay_ = XCompositeGetOverlayWindow(display_, root_);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    // Mapped without a background, the backdrop goes on showing the screen
    // (the overlay window shows it too until something draws there), so that
    // it costs the server no pass over the screen; black paints only what is
    // exposed later.
    attributes.background_pixmap = None;
    backdrop_ =
        XCreateWindow(display_, overlay_ != None ? overlay_ : root_, 0, 0, largestWindowSide, largestWindowSide, 0,
                      CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixmap, &attributes);
    // The saver's top-level window, as other programs see it.
    XStoreName(display_, backdrop_, "Sinkwell");
    XMapRaised(display_, backdrop_);
    XSetWindowBackground(display_, backdrop_, BlackPixel(display_, DefaultScreen(display_)));
}

LockLayer::~LockLayer() {
    XDestroyWindow(display_, backdrop_);
    if (overlay_ != None) XCompositeReleaseOverlayWindow(display_, root_);
}

void LockLayer::adopt(::Window saver) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, saver, &attributes);
    XReparentWindow(display_, saver, backdrop_, attributes.x, attributes.y);
    // Black wherever the saver's window will not lie, a monitor of its own
    // or more; where it will, the screen stays as it is for it to show.
    const int left = attributes.x, top = attributes.y;
    const int right = left + attributes.width, bottom = top + attributes.height;
    const int edge = static_cast<int>(largestWindowSide);
    auto blacken = [this](int x, int y, int width, int height) {
        // A width or height of 0 would reach the far edge: skip empty bands.
        if (width > 0 && height > 0) {
            XClearArea(display_, backdrop_, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height), False);
        }
    };
    blacken(0, 0, edge, top);
    blacken(0, bottom, edge, edge - bottom);
    blacken(0, top, left, bottom - top);
    blacken(right, top, edge - right, bottom - top);
}

void LockLayer::pictureShown(::Window saver) {
    XSetWindowBackground(display_, saver, BlackPixel(display_, DefaultScreen(display_)));
}

void LockLayer::raiseBackdrop() {
    XRaiseWindow(display_, backdrop_);
}

}  // namespace platform::lock
