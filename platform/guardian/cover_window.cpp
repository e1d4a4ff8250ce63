#include "platform/guardian/cover_window.h"

#include <X11/extensions/Xcomposite.h>
#include <time.h>

namespace platform::guardian {

namespace {

constexpr unsigned pointerEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
// The largest size a window may have.
constexpr unsigned everywhere = 32767;

// A request about a window that is already gone (the dead child's, say) is
// expected here; nothing the guardian asks for may end it.
int ignoreProtocolError(Display*, XErrorEvent*) {
    return 0;
}

void pause(long milliseconds) {
    timespec interval{0, milliseconds * 1000 * 1000};
    nanosleep(&interval, nullptr);
}

}  // namespace

CoverWindow::CoverWindow() {
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr) return;
    XSetErrorHandler(ignoreProtocolError);
    root_ = DefaultRootWindow(display_);
    int event = 0, error = 0, major = 0, minor = 3;
    // The overlay window came with version 0.3 of the extension.
    composite_ = XCompositeQueryExtension(display_, &event, &error) &&
                 XCompositeQueryVersion(display_, &major, &minor) && (major > 0 || minor >= 3);

    static const char clear[1] = {0};
    Pixmap bitmap = XCreateBitmapFromData(display_, root_, clear, 1, 1);
    XColor black{};
    invisible_ = XCreatePixmapCursor(display_, bitmap, bitmap, &black, &black, 0, 0);
    XFreePixmap(display_, bitmap);

    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    // The server paints it black by itself, also where the root grows.
    attributes.background_pixel = BlackPixel(display_, DefaultScreen(display_));
    attributes.event_mask = VisibilityChangeMask;
    attributes.cursor = invisible_;
    // As large as a window may be: wherever the root grows, it is covered.
    window_ = XCreateWindow(display_, root_, 0, 0, everywhere, everywhere, 0, CopyFromParent, InputOutput,
                            CopyFromParent, CWOverrideRedirect | CWBackPixel | CWEventMask | CWCursor, &attributes);
    XStoreName(display_, window_, "Sinkwell guardian");
    XSync(display_, False);
}

CoverWindow::~CoverWindow() {
    if (display_ != nullptr) XCloseDisplay(display_);
}

void CoverWindow::takeGrabs() {
    // Another client may hold them for a moment (the dead child's grabs end
    // with its connection); the cover holds the focus meanwhile.
    bool keyboard = false, pointer = false;
    for (int attempt = 0; attempt < 300 && !(keyboard && pointer); ++attempt) {
        if (!keyboard) {
            keyboard =
                XGrabKeyboard(display_, window_, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
        }
        if (!pointer) {
            pointer = XGrabPointer(display_, window_, False, pointerEvents, GrabModeAsync, GrabModeAsync, None,
                                   invisible_, CurrentTime) == GrabSuccess;
        }
        if (!(keyboard && pointer)) pause(10);
    }
    grabbing_ = keyboard && pointer;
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
    XUngrabKeyboard(display_, CurrentTime);
    XUngrabPointer(display_, CurrentTime);
    grabbing_ = false;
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
    if (up_ && !grabbing_ && !handedOver_) takeGrabs();
    XFlush(display_);
}

}  // namespace platform::guardian
