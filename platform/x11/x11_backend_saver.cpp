// The saver's window: an override-redirect window over the root, shown only
// once the keyboard and the pointer are grabbed, kept on top of whatever
// else maps or restacks, and following the root when it grows.
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/lock/link_protocol.h"

#include "platform/x11/x11_backend.h"
#include "platform/x11/x11_backend_parts.h"

namespace platform::x11 {

namespace {

void nameWindow(Display* display, ::Window window) {
    XStoreName(display, window, "Sinkwell");
    setProgramClass(display, window);
}

}  // namespace

bool X11Backend::checkBeforeCovering(std::function<void()> check) {
    coverCheck_ = std::move(check);
    return true;
}

void X11Backend::showSaver(const Layer& layer) {
    // Run here rather than at start, so that its cost (loading fonts, say)
    // falls in the time before the saver's first frame, and still before
    // anything is grabbed or shown. A check that fails ends the run here, in
    // the middle of creating the window, with nothing of it on the screen
    // and nothing left to finish.
    if (coverCheck_) std::exchange(coverCheck_, nullptr)();
    Display* d = display();
    const ::Window root = connection_->root();
    saverHandle_ = layer.window;

    // The root as it is now, every monitor of it, which may differ from the
    // size the program measured at its start.
    ::Window rootReturn = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    XGetGeometry(d, root, &rootReturn, &x, &y, &width, &height, &border, &depth);
    saverWindowSize_ = Size{static_cast<int>(width), static_cast<int>(height)};
    // With several monitors the saver covers the primary one, and windows of
    // the platform's own cover the rest black.
    const Rect saverArea = layout_.several ? layout_.primary : Rect::fromSize({}, saverWindowSize_);

    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    // Never erased by the server: until the first frame is drawn the window
    // goes on showing the desktop, which is also what its surface holds.
    attributes.background_pixmap = None;
    attributes.event_mask = ExposureMask | VisibilityChangeMask | FocusChangeMask | inputEvents;
    attributes.cursor = pointerShapes_.shape(cursorVisible_);
    saverWindow_ =
        lock::UniqueWindow(d, XCreateWindow(d, root, saverArea.left, saverArea.top, dimension(saverArea.width()),
                                      dimension(saverArea.height()), 0, CopyFromParent, InputOutput, CopyFromParent,
                                      CWOverrideRedirect | CWBackPixmap | CWEventMask | CWCursor, &attributes));
    nameWindow(d, saverWindow_.get());
    // Windows mapped or restacked by others, and the root growing.
    XSelectInput(d, root, SubstructureNotifyMask | StructureNotifyMask);

    // The grabs come before the window shows, so that no key pressed at the
    // moment the saver appears goes elsewhere; without them it does not show.
    grab_ = std::make_unique<lock::InputGrab>(d, root);
    grab_->setCursor(attributes.cursor);
    guardian_.grabbing();
    if (!grab_->takeWithin(lock::grabPatience)) lock::InputGrab::refuseToLock();
    // Every device under the core keyboard and pointer too, so that no other
    // client can grab one of them and read the keys.
    deviceGrabs_ = std::make_unique<lock::DeviceGrabs>(d, root);
    deviceGrabs_->take();
    // Both grabs are held: from here on the screen may be covered.
    guardian_.retainWindows(d);
    lockLayer_ = std::make_unique<lock::LockLayer>(d, root);
    lockLayer_->adopt(saverWindow_.get());
    // The lock is this process and, when it runs under one, its guardian,
    // which the link check at the start showed to be the parent.
    const bool guarded = std::getenv(lock::linkVariable) != nullptr;
    lockLayer_->watch([guarded](pid_t process) { return process == ::getpid() || (guarded && process == ::getppid()); });

    covers_ = std::make_unique<lock::BlackCovers>(d, layout_);
    XMapRaised(d, saverWindow_.get());
    XSetInputFocus(d, saverWindow_.get(), RevertToParent, CurrentTime);
    guardian_.covered(d, saverWindow_.get());
    // Started by the server's own screen-saver timer (xss-lock), the saver
    // would sink unseen behind the server's blanking: end that blanking. The
    // server may blank again after its next timeout, as power saving.
    XForceScreenSaver(d, ScreenSaverReset);
    presenter_ = std::make_unique<SaverPresenter>(d, saverWindow_.get(), layer.window, windowGc_.get(),
                                                  format_->pixels.pixelOf(0));
    // Every other top-level window is composed into the saver from now on.
    ownWindows_.clear();
    XFlush(d);
}

void X11Backend::hideSaver() {
    Display* d = display();
    guardian_.releaseWindows(d);
    deviceGrabs_.reset();
    grab_.reset();
    XSelectInput(d, connection_->root(), NoEventMask);
    presenter_->windowLeaving(shownLayers_);
    presenter_.reset();
    saverWindow_.reset();
    lockLayer_.reset();
    covers_.reset();
    saverHandle_.reset();
    saverWindowSize_ = Size{};
    saverFramePresented_ = false;
    std::erase_if(shownLayers_, [](const Layer& layer) { return layer.surface == nullptr; });
    // What was composed into the saver needs windows of its own again.
    for (const Layer& layer : shownLayers_) showOwnWindow(layer);
    XFlush(d);
}

void X11Backend::releaseSleepLockOnceLocked() {
    if (!sleepLock_.held() || !saverFramePresented_ || !grab_ || !grab_->held()) return;
    // The server must have shown the window before the machine may sleep.
    XSync(display(), False);
    sleepLock_.release();
}

void X11Backend::maintainGrab() {
    if (!grab_) return;
    if (!grab_->held()) grab_->take();
    releaseSleepLockOnceLocked();
    if (!grab_->held() && !grabComplaintMade_) {
        std::fputs("sinkwell: the saver lost the keyboard or the pointer to another program and keeps asking\n",
                   stderr);
        grabComplaintMade_ = true;
    }
    if (deviceGrabs_ && !deviceGrabs_->held() && !deviceGrabs_->take() && !deviceComplaintMade_) {
        // The lock stays: the core grabs still keep every key from the
        // other programs' windows, but the holder of the device gets them.
        std::fputs("sinkwell: another program holds an input device, and may read what is typed; the saver keeps "
                   "asking for it\n",
                   stderr);
        deviceComplaintMade_ = true;
    }
}

bool X11Backend::isSaverOrCover(::Window window) const {
    return (saverWindow_ && window == saverWindow_.get()) || (covers_ && covers_->owns(window));
}

void X11Backend::keepSaverOnTop() {
    if (!saverWindow_) return;
    if (lockLayer_) lockLayer_->raiseBackdrop();
    if (covers_) covers_->raise();
    XRaiseWindow(display(), saverWindow_.get());
    XFlush(display());
}

void X11Backend::rootResized(Size size) {
    if (!saverWindow_ || size == saverWindowSize_) return;
    Display* d = display();
    if (layout_.several) {
        // The saver stays on the primary monitor; the black cover follows the root.
        covers_->rootResized(size);
        saverWindowSize_ = size;
        keepSaverOnTop();
        return;
    }
    const Size old = saverWindowSize_;
    XResizeWindow(d, saverWindow_.get(), dimension(size.width), dimension(size.height));
    saverWindowSize_ = size;
    // The new part has no background to be erased to: black it at once so
    // that nothing of the desktop shows there.
    XSetForeground(d, windowGc_.get(), format_->pixels.pixelOf(0));
    if (size.width > old.width) {
        XFillRectangle(d, saverWindow_.get(), windowGc_.get(), old.width, 0, dimension(size.width - old.width),
                       dimension(size.height));
    }
    if (size.height > old.height) {
        XFillRectangle(d, saverWindow_.get(), windowGc_.get(), 0, old.height, dimension(size.width),
                       dimension(size.height - old.height));
    }
    XRaiseWindow(d, saverWindow_.get());
    XFlush(d);
}

void X11Backend::grabMayBeLost() {
    // Another client may have taken the keyboard or the pointer without any
    // event of ours saying so; the next wait asks for both again.
    if (!grab_) return;
    grab_->keyboardMayBeLost();
    grab_->pointerMayBeLost();
}

}  // namespace platform::x11
