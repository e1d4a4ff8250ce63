#include "platform/guardian/cover_window.h"

#include <X11/extensions/Xcomposite.h>

#include "platform/lock/input_grab.h"
#include "platform/lock/invisible_cursor.h"
#include "platform/lock/lock_layer.h"

namespace platform::guardian {

namespace {

// A request about a window that is already gone (the dead child's, say) is
// expected here; nothing the guardian asks for may end it.
int ignoreProtocolError(Display*, XErrorEvent*) {
    return 0;
}

}  // namespace

CoverWindow::CoverWindow() {
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr) return;
    XSetErrorHandler(ignoreProtocolError);
    root_ = DefaultRootWindow(display_);
    composite_ = lock::hasOverlayWindow(display_);
    invisible_ = lock::createInvisibleCursor(display_);

    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    // The server paints it black by itself, also where the root grows.
    attributes.background_pixel = BlackPixel(display_, DefaultScreen(display_));
    attributes.event_mask = VisibilityChangeMask;
    attributes.cursor = invisible_.get();
    // Wherever the root grows, it is covered.
    window_ = XCreateWindow(display_, root_, 0, 0, lock::largestWindowSide, lock::largestWindowSide, 0, CopyFromParent,
                            InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel | CWEventMask | CWCursor,
                            &attributes);
    XStoreName(display_, window_, "Sinkwell guardian");
    grab_.emplace(display_, window_);
    grab_->setCursor(invisible_.get());
    XSync(display_, False);
}

CoverWindow::~CoverWindow() {
    if (display_ == nullptr) return;
    grab_.reset();
    invisible_.reset();
    XCloseDisplay(display_);
}

void CoverWindow::takeGrabs() {
    // Another client may hold them for a moment (the dead child's grabs end
    // with its connection); the cover holds the focus meanwhile.
    grab_->takeWithin(lock::grabPatience);
}

void CoverWindow::raise(::Window retained) {
    // Where there is an overlay window the cover goes into it, above every
    // other window as the saver's was; asked for only now, since it shows
    // at once.
    if (composite_ && overlay_ == None) {
        overlay_ = XCompositeGetOverlayWindow(display_, root_);
        XReparentWindow(display_, window_, overlay_, 0, 0);
    }
    XMapRaised(display_, window_);
    XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
    up_ = true;
    handedOver_ = false;
    takeGrabs();
    // What the dead child left mapped goes only now that the cover is up.
    XKillClient(display_, retained != None ? retained : AllTemporary);
    XSync(display_, False);
}

void CoverWindow::releaseGrabs() {
    grab_->release();
    handedOver_ = true;
    XSync(display_, False);
}

void CoverWindow::lower() {
    releaseGrabs();
    XUnmapWindow(display_, window_);
    if (overlay_ != None) {
        XReparentWindow(display_, window_, root_, 0, 0);
        XCompositeReleaseOverlayWindow(display_, root_);
        overlay_ = None;
    }
    up_ = false;
    XSync(display_, False);
}

void CoverWindow::keepUp() {
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (!up_) continue;
        if (event.type == VisibilityNotify && event.xvisibility.state != VisibilityUnobscured) {
            XRaiseWindow(display_, window_);
        }
    }
    if (up_ && !grab_->held() && !handedOver_) takeGrabs();
    XFlush(display_);
}

}  // namespace platform::guardian
