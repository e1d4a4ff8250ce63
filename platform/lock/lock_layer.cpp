#include "platform/lock/lock_layer.h"

#include <X11/extensions/Xcomposite.h>

#include <utility>

#include "platform/lock/window_owner.h"

namespace platform::lock {

bool hasOverlayWindow(Display* display) {
    int event = 0, error = 0, major = 0, minor = 3;
    if (!XCompositeQueryExtension(display, &event, &error)) return false;
    // The overlay window came with version 0.3.
    return XCompositeQueryVersion(display, &major, &minor) && (major > 0 || minor >= 3);
}

LockLayer::LockLayer(Display* display, ::Window root, ::Window overlay)
    : display_(display), root_(root), overlay_(overlay) {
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

void LockLayer::adopt(::Window saver, const Rect& area) {
    // The backdrop lies at the root's origin: the saver's window keeps its
    // place on the screen.
    XReparentWindow(display_, saver, backdrop_, area.left, area.top);
    // Black wherever the saver's window will not lie, a monitor of its own
    // or more; where it will, the screen stays as it is for it to show.
    const int left = area.left, top = area.top, right = area.right, bottom = area.bottom;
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

void LockLayer::watch(std::function<bool(pid_t)> ourProcess) {
    ourProcess_ = std::move(ourProcess);
    if (overlay_ != None) {
        // The overlay's own changes, and its children's, the backdrop's
        // among them.
        XSelectInput(display_, overlay_, StructureNotifyMask | SubstructureNotifyMask);
    } else {
        XSelectInput(display_, backdrop_, StructureNotifyMask);
    }
}

bool LockLayer::keepAbove(const XEvent& event) {
    if (!ourProcess_) return false;
    switch (event.type) {
        case UnmapNotify:
            if (event.xunmap.window == overlay_) {
                XMapWindow(display_, overlay_);
            } else if (event.xunmap.window == backdrop_) {
                XMapRaised(display_, backdrop_);
            } else {
                return false;
            }
            return true;
        case ConfigureNotify:
            if (event.xconfigure.window == backdrop_) {
                backdropMoved(event.xconfigure);
                return true;
            }
            if (event.xconfigure.window == overlay_) {
                // Only the server moves the overlay window; another client
                // may still restack it among the root's children.
                XRaiseWindow(display_, overlay_);
                return true;
            }
            if (overlay_ == None || event.xconfigure.event != overlay_) return false;
            takeOutOfTheOverlay(event.xconfigure.window, event.xconfigure.x, event.xconfigure.y);
            return true;
        case ReparentNotify:
            if (event.xreparent.window == backdrop_) {
                const ::Window home = overlay_ != None ? overlay_ : root_;
                if (event.xreparent.parent != home) {
                    XReparentWindow(display_, backdrop_, home, 0, 0);
                    XMapRaised(display_, backdrop_);
                }
                return true;
            }
            if (overlay_ == None || event.xreparent.parent != overlay_) return false;
            takeOutOfTheOverlay(event.xreparent.window, event.xreparent.x, event.xreparent.y);
            return true;
        case CreateNotify:
            // Taken out before it is ever mapped.
            if (overlay_ == None || event.xcreatewindow.parent != overlay_) return false;
            takeOutOfTheOverlay(event.xcreatewindow.window, event.xcreatewindow.x, event.xcreatewindow.y);
            return true;
        case MapNotify:
            if (overlay_ == None || event.xmap.event != overlay_ || event.xmap.window == backdrop_) return false;
            {
                XWindowAttributes attributes{};
                if (!XGetWindowAttributes(display_, event.xmap.window, &attributes)) return true;
                takeOutOfTheOverlay(event.xmap.window, attributes.x, attributes.y);
            }
            return true;
        default: return false;
    }
}

void LockLayer::takeOutOfTheOverlay(::Window window, int x, int y) {
    if (window == backdrop_) return;
    const std::optional<pid_t> maker = processOfWindow(display_, window);
    // A window of the lock's own stays; one the server cannot place is
    // left too, since it may be the guardian's cover: the backdrop still
    // goes above it.
    if (maker && !ourProcess_(*maker)) XReparentWindow(display_, window, root_, x, y);
    XRaiseWindow(display_, backdrop_);
}

void LockLayer::backdropMoved(const XConfigureEvent& moved) {
    if (moved.x != 0 || moved.y != 0 || moved.width != static_cast<int>(largestWindowSide) ||
        moved.height != static_cast<int>(largestWindowSide)) {
        XMoveResizeWindow(display_, backdrop_, 0, 0, largestWindowSide, largestWindowSide);
    }
    // Raising a window already on top changes nothing and reports nothing,
    // so this ends with the backdrop on top.
    XRaiseWindow(display_, backdrop_);
}

}  // namespace platform::lock
