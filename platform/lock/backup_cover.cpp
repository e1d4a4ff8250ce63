/*
 * Keeps a black window directly beneath the saver's backdrop, and holds the composite overlay as
 * long as the object lives. The constructor climbs two parents from the saver's window, to the
 * backdrop and then to the layer that holds it, and makes no cover when either is missing. The
 * destructor gives both back, the window first.
 */
#include "platform/lock/backup_cover.h"

#include <X11/extensions/Xcomposite.h>

#include "platform/lock/lock_layer.h"

namespace platform::lock {

namespace {

::Window parentOf(Display* display, ::Window window) {
    ::Window root = None, parent = None;
    ::Window* children = nullptr;
    unsigned count = 0;
    // A root window has no parent, so None stands for that as well as for a failed query.
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return None;
    if (children != nullptr) XFree(children);
    return parent;
}

}  // namespace

BackupCover::BackupCover(Display* display, ::Window saverWindow) : display_(display) {
    const ::Window root = DefaultRootWindow(display_);
    // Holding the overlay too keeps it mapped when the guardian's hold ends.
    if (hasOverlayWindow(display_)) overlay_ = XCompositeGetOverlayWindow(display_, root);
    const ::Window backdrop = parentOf(display_, saverWindow);
    const ::Window layer = backdrop != None ? parentOf(display_, backdrop) : None;
    if (layer == None) return;
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(display_, DefaultScreen(display_));
    window_ = UniqueWindow(display_,
                           XCreateWindow(display_, layer, 0, 0, largestWindowSide, largestWindowSide, 0, CopyFromParent,
                                         InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes));
    XStoreName(display_, window_.get(), "Sinkwell cover");
    // Placed before it is mapped, so that it never shows above the saver.
    XWindowChanges beneath{};
    // The server takes a sibling only if it shares the window's parent, which is why the cover is
    // created in the backdrop's own layer.
    beneath.sibling = backdrop;
    beneath.stack_mode = Below;
    XConfigureWindow(display_, window_.get(), CWSibling | CWStackMode, &beneath);
    XMapWindow(display_, window_.get());
    XFlush(display_);
}

BackupCover::~BackupCover() {
    // Members are destroyed after this body, so without the reset the window would outlast the
    // overlay's release.
    window_.reset();
    if (overlay_ != None) XCompositeReleaseOverlayWindow(display_, DefaultRootWindow(display_));
}

}  // namespace platform::lock
