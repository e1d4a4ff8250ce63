#include "platform/guardian/screen_cover.h"

#include <unistd.h>

#include <algorithm>
#include <utility>

#include "platform/lock/invisible_cursor.h"
#include "platform/lock/root_and_overlay.h"

namespace platform::guardian {

namespace {

unsigned dimension(int length) {
    return static_cast<unsigned>(std::max(1, length));
}

}  // namespace

ScreenCover::ScreenCover(Display* display, const lock::MonitorLayout& layout, std::function<bool(pid_t)> ourProcess)
    : display_(display),
      layout_(layout),
      ourProcess_(std::move(ourProcess)),
      invisible_(lock::createInvisibleCursor(display)) {
    // Whether the overlay window is there for the layer to lie in.
    lock::askForComposite(display);
}

ScreenCover::~ScreenCover() {
    // Windows first, the overlay last: the screen is given back at once.
    covers_.reset();
    saverWindow_.reset();
    layer_.reset();
    XSync(display_, False);
}

void ScreenCover::cover(Pixmap picture) {
    Display* d = display_;
    const ::Window root = DefaultRootWindow(d);
    // Windows mapped or restacked by others, and the root growing: heard of
    // from before its size is asked, so that no change of it goes unseen.
    XSelectInput(d, root, SubstructureNotifyMask | StructureNotifyMask);
    // The one wait for the server before the screen is covered: the root as
    // it is now, every monitor of it, and the overlay. Nothing after needs a
    // reply but the final sync.
    const lock::RootAndOverlay now = lock::askRootAndOverlay(d, root);
    saverWindowSize_ = now.rootSize;
    const Rect wanted = layout_.several ? layout_.primary : Rect::fromSize({}, saverWindowSize_);
    const Rect area =
        Rect::fromSize({wanted.left, wanted.top}, {std::max(1, wanted.width()), std::max(1, wanted.height())});

    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    // Never erased by the server: until the first frame is drawn the window
    // goes on showing the screen, or else the picture it is given.
    attributes.background_pixmap = None;
    // The picture is the program's, and goes with its connection: a program
    // that died after asking has taken it along. It is set on its own, after
    // a black background, so that a picture gone leaves the window black
    // rather than keeping it from being made at all.
    attributes.background_pixel = BlackPixel(d, DefaultScreen(d));
    const unsigned long background = picture != None ? CWBackPixel : CWBackPixmap;
    // Grabs the server lets go of show as focus and crossing events here.
    attributes.event_mask = VisibilityChangeMask | FocusChangeMask | EnterWindowMask | LeaveWindowMask;
    // Keys and clicks that reach it while no grab holds them (a grab just
    // broken) go no further, to a window manager's root menu, say.
    attributes.do_not_propagate_mask =
        KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    attributes.cursor = invisible_.get();
    saverWindow_ = lock::UniqueWindow(
        d, XCreateWindow(d, root, area.left, area.top, static_cast<unsigned>(area.width()),
                         static_cast<unsigned>(area.height()), 0, CopyFromParent, InputOutput, CopyFromParent,
                         CWOverrideRedirect | background | CWEventMask | CWDontPropagate | CWCursor, &attributes));
    if (picture != None) XSetWindowBackgroundPixmap(d, saverWindow_.get(), picture);
    XStoreName(d, saverWindow_.get(), "Sinkwell");
    layer_ = std::make_unique<lock::LockLayer>(d, root, now.overlay);
    layer_->adopt(saverWindow_.get(), area);
    layer_->watch(ourProcess_);
    XDefineCursor(d, layer_->backdrop(), invisible_.get());
    covers_ = std::make_unique<lock::BlackCovers>(d, layout_);
    XMapRaised(d, saverWindow_.get());
    // The keyboard is grabbed; the focus leaves whatever window had it.
    XSetInputFocus(d, saverWindow_.get(), RevertToParent, CurrentTime);
    XSync(d, False);
}

void ScreenCover::pictureShown() {
    if (layer_) layer_->pictureShown(saverWindow_.get());
    XFlush(display_);
}

void ScreenCover::blackOut() {
    if (!covered()) cover();
    XSetWindowBackground(display_, saverWindow_.get(), BlackPixel(display_, DefaultScreen(display_)));
    XClearWindow(display_, saverWindow_.get());
    XSync(display_, False);
}

void ScreenCover::blackOut(const Rect& area) {
    if (!covered() || area.empty()) return;
    XSetWindowBackground(display_, saverWindow_.get(), BlackPixel(display_, DefaultScreen(display_)));
    XClearArea(display_, saverWindow_.get(), area.left, area.top, dimension(area.width()), dimension(area.height()),
               False);
    XFlush(display_);
}

void ScreenCover::raise() {
    if (layer_) layer_->raiseBackdrop();
    if (covers_) covers_->raise();
    XRaiseWindow(display_, saverWindow_.get());
}

bool ScreenCover::owns(::Window window) const {
    return window == saverWindow_.get() || (covers_ && covers_->owns(window)) ||
           (layer_ && window == layer_->backdrop());
}

void ScreenCover::rootResized(Size size) {
    if (size == saverWindowSize_) return;
    saverWindowSize_ = size;
    if (layout_.several) {
        // The saver stays on the primary monitor; the black cover follows the root.
        covers_->rootResized(size);
        return;
    }
    // The part the window gains is painted black by the server, as every
    // part of it exposed from now on.
    XSetWindowBackground(display_, saverWindow_.get(), BlackPixel(display_, DefaultScreen(display_)));
    XResizeWindow(display_, saverWindow_.get(), dimension(size.width), dimension(size.height));
}

bool ScreenCover::keepUp() {
    bool restacked = false;
    bool grabsLost = false;
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (!covered()) continue;
        // What another client did to the layer is undone first.
        if (layer_->keepAbove(event)) {
            restacked = true;
            continue;
        }
        switch (event.type) {
            case VisibilityNotify: restacked |= event.xvisibility.state != VisibilityUnobscured; break;
            case FocusIn:
            case FocusOut: grabsLost |= event.xfocus.mode == NotifyUngrab; break;
            case EnterNotify:
            case LeaveNotify: grabsLost |= event.xcrossing.mode == NotifyUngrab; break;
            case MapNotify: restacked |= !owns(event.xmap.window); break;
            case CirculateNotify: restacked |= !owns(event.xcirculate.window); break;
            case ConfigureNotify:
                if (event.xconfigure.window == DefaultRootWindow(display_)) {
                    rootResized(Size{event.xconfigure.width, event.xconfigure.height});
                }
                restacked |= !owns(event.xconfigure.window);
                break;
            default: break;
        }
    }
    if (restacked) raise();
    XFlush(display_);
    return grabsLost;
}

}  // namespace platform::guardian
