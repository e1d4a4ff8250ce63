/*
 * Covers the screen with one black window, placed in the Composite overlay window where the server
 * offers it and on the root otherwise. Saver windows are moved into this backdrop by adopt(),
 * which can give them a picture as background until pictureShown() sets black again.
 */
#include "platform/x11/lock_layer.h"

#include <X11/extensions/Xcomposite.h>

namespace platform::x11 {

namespace {

// The largest size a window may have.
constexpr unsigned everywhere = 32767;

// The query fills in the version: 0.2 is refused, while 0.3 and 1.0 pass.
bool hasOverlayWindow(Display* display) {
    int event = 0, error = 0, major = 0, minor = 3;
    if (!XCompositeQueryExtension(display, &event, &error)) return false;
    // The overlay window came with version 0.3.
    return XCompositeQueryVersion(display, &major, &minor) && (major > 0 || minor >= 3);
}

}  // namespace

LockLayer::LockLayer(Display* display, ::Window root) : display_(display), root_(root) {
    if (hasOverlayWindow(display_)) overlay_ = XCompositeGetOverlayWindow(display_, root_);
    XSetWindowAttributes attributes{};
    // Override-redirect keeps a window manager from placing, resizing or decorating the backdrop.
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(display_, DefaultScreen(display_));
    backdrop_ =
        XCreateWindow(display_, overlay_ != None ? overlay_ : root_, 0, 0, everywhere, everywhere, 0, CopyFromParent,
                      InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    // The saver's top-level window, as other programs see it.
    XStoreName(display_, backdrop_, "Sinkwell");
    XMapRaised(display_, backdrop_);
}

LockLayer::~LockLayer() {
    // This also destroys windows still inside the backdrop. It comes before the overlay, its
    // possible parent, is released.
    XDestroyWindow(display_, backdrop_);
    if (overlay_ != None) XCompositeReleaseOverlayWindow(display_, root_);
}

// The position is read first because reparenting needs one relative to the new parent; the
// backdrop starts at 0,0, so a child of the root keeps its place. The background is set before the
// move because the server unmaps and remaps a mapped window, and paints its background then.
void LockLayer::adopt(::Window saver, Pixmap picture) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, saver, &attributes);
    if (picture != None) XSetWindowBackgroundPixmap(display_, saver, picture);
    XReparentWindow(display_, saver, backdrop_, attributes.x, attributes.y);
}

// Changing the background repaints nothing: the picture stays until an area is cleared or exposed.
void LockLayer::pictureShown(::Window saver) {
    XSetWindowBackground(display_, saver, BlackPixel(display_, DefaultScreen(display_)));
}

void LockLayer::raiseBackdrop() {
    XRaiseWindow(display_, backdrop_);
}

}  // namespace platform::x11
