#include "platform/x11/x11_backend.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/backend/key_tables.h"
#include "platform/backend/monotonic_clock.h"
#include "platform/x11/x11_active_window.h"
#include "platform/x11/x11_input.h"
#include "platform/x11/x11_present.h"

namespace platform::x11 {

namespace {

// How often a grab that is not held is tried while the program sleeps. A
// grab that is held is asked for again only when an event says it may have
// ended, so an idle saver wakes for its ticks alone.
constexpr uint64_t grabRetryInterval = 100;

constexpr long inputEvents = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                             EnterWindowMask | LeaveWindowMask;

unsigned dimension(int length) {
    return static_cast<unsigned>(std::max(1, length));
}

void nameWindow(Display* display, ::Window window) {
    XStoreName(display, window, "Sinkwell");
    setProgramClass(display, window);
}

}  // namespace

X11Backend::X11Backend(std::unique_ptr<X11Display> display) : connection_(std::move(display)) {
    Display* d = this->display();
    const ::Window root = connection_->root();
    format_ = std::make_shared<ScreenFormat>(ScreenFormat{connection_, d, root, connection_->depth(),
                                                          connection_->visual(), PixelFormat(*connection_->visual())});
    // With several monitors the program's screen is the primary one.
    layout_ = queryMonitorLayout(d, root);
    screen_ = Size{layout_.primary.width(), layout_.primary.height()};

    // Without detectable auto-repeat a held key sends release-press pairs;
    // takeInput() then drops the releases itself.
    Bool supported = False;
    detectableAutoRepeat_ = XkbSetDetectableAutoRepeat(d, True, &supported) && supported;

    // The only pointer query: from here on events and warps keep the
    // position, because the core asks for it with every message.
    ::Window rootReturn = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned mask = 0;
    if (XQueryPointer(d, root, &rootReturn, &child, &rootX, &rootY, &x, &y, &mask)) cursor_ = fromRoot(rootX, rootY);

    XGCValues values{};
    values.graphics_exposures = False;
    windowGc_ = UniqueGC(d, XCreateGC(d, root, GCGraphicsExposures, &values));
}

X11Backend::~X11Backend() = default;

std::unique_ptr<Surface> X11Backend::createSurface(Size size) {
    return std::make_unique<PixmapSurface>(format_, size);
}

void X11Backend::captureScreen(Surface& target, const Rect& area) {
    auto* pixmap = dynamic_cast<PixmapSurface*>(&target);
    if (pixmap == nullptr) return;
    // A copy inside the server: no screen image crosses the connection.
    Rect source = onRoot(area);
    Point destination{0, 0};
    if (!clipCopy(source, destination, onRoot(Rect::fromSize({}, screen_)), Rect::fromSize({}, pixmap->size()))) return;
    pixmap->capture(source, destination);
}

bool X11Backend::isSaver(const Layer& layer) const {
    return layer.topmost && layer.bounds.containsRect(Rect::fromSize({}, screen_));
}

void X11Backend::windowShown(const Layer& layer) {
    if (saverHandle_) return;  // composed into the saver's window
    if (isSaver(layer)) {
        showSaver(layer);
    } else if (ownWindowOf(layer.window) == nullptr) {
        showOwnWindow(layer);
    }
}

void X11Backend::showSaver(const Layer& layer) {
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
        UniqueWindow(d, XCreateWindow(d, root, saverArea.left, saverArea.top, dimension(saverArea.width()),
                                      dimension(saverArea.height()), 0, CopyFromParent, InputOutput, CopyFromParent,
                                      CWOverrideRedirect | CWBackPixmap | CWEventMask | CWCursor, &attributes));
    nameWindow(d, saverWindow_.get());
    // Windows mapped or restacked by others, and the root growing.
    XSelectInput(d, root, SubstructureNotifyMask | StructureNotifyMask);

    // The grabs come before the window shows, so that no key pressed at the
    // moment the saver appears goes elsewhere; without them it does not show.
    grab_ = std::make_unique<InputGrab>(d, root);
    grab_->setCursor(attributes.cursor);
    guardian_.grabbing();
    if (!grab_->takeWithin(grabPatience)) InputGrab::refuseToLock();
    // Both grabs are held: from here on the screen may be covered.
    guardian_.retainWindows(d);
    lockLayer_ = std::make_unique<LockLayer>(d, root);
    lockLayer_->adopt(saverWindow_.get());

    covers_ = std::make_unique<BlackCovers>(d, layout_);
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

void X11Backend::showOwnWindow(const Layer& layer) {
    Display* d = display();
    XSetWindowAttributes attributes{};
    attributes.background_pixmap = None;
    // Structure events: a window manager moves and sizes what it frames.
    attributes.event_mask = ExposureMask | FocusChangeMask | StructureNotifyMask | inputEvents;
    attributes.cursor = pointerShapes_.shape(cursorVisible_);
    const Framing framing = framingOnScreen(d, connection_->root());
    const Rect shown = shownPart(layer, framing);
    const Rect placed = onRoot(shown);
    const ::Window window = XCreateWindow(d, connection_->root(), placed.left, placed.top, dimension(shown.width()),
                                          dimension(shown.height()), 0, CopyFromParent, InputOutput, CopyFromParent,
                                          CWBackPixmap | CWEventMask | CWCursor, &attributes);
    // A dialog stays with its owner: another program's window, or ours.
    ::Window transientFor = static_cast<::Window>(layer.foreignOwner);
    if (const OwnWindow* owner = layer.owner != 0 ? ownWindowOf(layer.owner) : nullptr)
        transientFor = owner->window.get();
    describeTopLevel(d, window, layer, placed, transientFor);
    const Point inside{shown.left - layer.bounds.left, shown.top - layer.bounds.top};
    ownWindows_.push_back(
        OwnWindow{layer.window, layer.bounds, UniqueWindow(d, window), framing, shown, inside, layer.caption});
    XMapRaised(d, window);
    XFlush(d);
}

void X11Backend::windowActivated(uint16_t handle) {
    if (saverWindow_) return;  // the saver's window keeps the keyboard
    OwnWindow* own = ownWindowOf(handle);
    if (own == nullptr) return;
    activateTopLevel(display(), connection_->root(), own->window.get(), own->framing);
    XFlush(display());
}

std::optional<ForeignWindow> X11Backend::activeForeignWindow() {
    std::optional<ForeignWindow> found = activeWindowOnScreen(display(), connection_->root());
    if (!found) return found;
    // The display tells root coordinates; the program's screen may start elsewhere.
    const Point origin = fromRoot(0, 0);
    found->bounds = found->bounds.offset(origin.x, origin.y);
    if (found->client) found->client = found->client->offset(origin.x, origin.y);
    return found;
}

X11Backend::OwnWindow* X11Backend::ownWindowOf(uint16_t handle) {
    for (OwnWindow& own : ownWindows_) {
        if (own.handle == handle) return &own;
    }
    return nullptr;
}

X11Backend::OwnWindow* X11Backend::ownWindowOf(::Window window) {
    for (OwnWindow& own : ownWindows_) {
        if (own.window.get() == window) return &own;
    }
    return nullptr;
}

void X11Backend::windowHidden(uint16_t window) {
    std::erase_if(shownLayers_, [window](const Layer& layer) { return layer.window == window; });
    if (saverHandle_ == window) {
        hideSaver();
        return;
    }
    std::erase_if(ownWindows_, [window](const OwnWindow& own) { return own.handle == window; });
    XFlush(display());
}

void X11Backend::presentOwnWindows(const std::vector<Layer>& layers, const Rect& area) {
    Display* d = display();
    for (size_t i = coveringLayer(layers, area).value_or(0); i < layers.size(); ++i) {
        const Layer& layer = layers[i];
        OwnWindow* own = ownWindowOf(layer.window);
        const PixmapSurface* surface = pixmapOf(layer);
        if (own == nullptr || surface == nullptr) continue;
        if (own->bounds != layer.bounds) {
            // A change the window manager made is already where it shows.
            if (const Rect shown = shownPart(layer, own->framing); shown != own->shown) {
                own->shown = shown;
                XMoveResizeWindow(d, own->window.get(), onRoot(shown).left, onRoot(shown).top, dimension(shown.width()),
                                  dimension(shown.height()));
            }
            own->bounds = layer.bounds;
        }
        if (own->caption != layer.caption) {
            setCaption(d, own->window.get(), layer.caption);
            own->caption = layer.caption;
        }
        const Rect part = area.intersect(own->shown);
        if (part.empty()) continue;
        const Rect local = part.offset(-own->shown.left, -own->shown.top);
        surface->copyTo(own->window.get(), windowGc_.get(), local.offset(own->inside.x, own->inside.y),
                        Point{local.left, local.top});
    }
}

void X11Backend::present(const std::vector<Layer>& layers, const std::vector<Rect>& changed) {
    shownLayers_ = layers;
    // A capture still waiting must read the screen before this present
    // changes it. Only the saver's own may wait on while the saver is all
    // there is: its window shows those pixels, and it draws on them there.
    if (PixmapSurface* waiting = format_->waitingCapture) {
        const bool saverAlone = presenter_ && layers.size() == 1 && layers.front().window == saverHandle_ &&
                                pixmapOf(layers.front()) == waiting;
        if (!saverAlone) waiting->captureNow();
    }
    if (presenter_) {
        presenter_->present(layers, changed);
    } else {
        for (const Rect& area : changed) presentOwnWindows(layers, area);
    }
    if (saverWindow_ && !changed.empty() && !saverFramePresented_) {
        saverFramePresented_ = true;
        if (lockLayer_) lockLayer_->pictureShown(saverWindow_.get());
    }
    releaseSleepLockOnceLocked();
    // Flushed by wait(), once a turn: the next frame is due in a tick, and a
    // round trip per tick would only add latency.
}

void X11Backend::releaseSleepLockOnceLocked() {
    if (!sleepLock_.held() || !saverFramePresented_ || !grab_ || !grab_->held()) return;
    // The server must have shown the window before the machine may sleep.
    XSync(display(), False);
    sleepLock_.release();
}

void X11Backend::repaintExposed(::Window window, const Rect& area) {
    OwnWindow* own = ownWindowOf(window);
    if (own == nullptr) return;
    for (const Layer& layer : shownLayers_) {
        const PixmapSurface* surface = pixmapOf(layer);
        if (layer.window == own->handle && surface != nullptr) {
            surface->copyTo(window, windowGc_.get(), area.offset(own->inside.x, own->inside.y),
                            Point{area.left, area.top});
        }
    }
}

uint64_t X11Backend::now() {
    return monotonicMilliseconds();
}

int X11Backend::dotsPerInch() {
    // The desktop's own setting comes first: Xft.dpi is what the other
    // programs' text follows. Else the screen's size in millimetres.
    int dpi = 96;
    if (const char* xft = XGetDefault(display(), "Xft", "dpi"); xft != nullptr && std::atof(xft) > 0) {
        dpi = static_cast<int>(std::lround(std::atof(xft)));
    } else {
        const int screen = DefaultScreen(display());
        const int millimetres = DisplayWidthMM(display(), screen);
        if (millimetres > 0) dpi = static_cast<int>(std::lround(DisplayWidth(display(), screen) * 25.4 / millimetres));
    }
    // A screen that reports nonsense gets the classic resolution.
    return dpi >= 72 && dpi <= 384 ? dpi : 96;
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
}

void X11Backend::wait(std::optional<uint64_t> deadline) {
    Display* d = display();
    maintainGrab();
    if (!pending_.empty()) return;
    // The turn's one flush. While Xlib writes it also reads what the server
    // has sent meanwhile, and events read then would not wake poll(): they
    // are looked for as part of the flush.
    if (XEventsQueued(d, QueuedAfterFlush) > 0) return;

    const uint64_t time = now();
    long long timeout = -1;
    if (deadline) timeout = *deadline > time ? static_cast<long long>(*deadline - time) : 0;
    if (grab_ && !grab_->held()) {
        timeout = timeout < 0 ? static_cast<long long>(grabRetryInterval)
                              : std::min(timeout, static_cast<long long>(grabRetryInterval));
    }
    if (timeout == 0) return;
    pollfd connection{ConnectionNumber(d), POLLIN, 0};
    const int ready = poll(&connection, 1, static_cast<int>(std::min<long long>(timeout, INT_MAX)));
    // A server that went away shows as a hang-up; reading makes Xlib notice
    // and end the program through its I/O error handler.
    if (ready > 0) connectionReadable_ = true;
}

std::optional<InputEvent> X11Backend::takeInput() {
    Display* d = display();
    // The connection is read only when poll() found something on it; what
    // Xlib has read already waits in its queue.
    if (connectionReadable_) {
        connectionReadable_ = false;
        XEventsQueued(d, QueuedAfterReading);
    }
    while (pending_.empty() && QLength(d) > 0) {
        XEvent event;
        XNextEvent(d, &event);
        handle(event);
    }
    if (pending_.empty()) return std::nullopt;
    InputEvent event = pending_.front();
    pending_.pop_front();
    return event;
}

Point X11Backend::positionOf(::Window window, int x, int y, int rootX, int rootY) {
    // A window manager may have put a window of ours elsewhere than asked;
    // the program knows it where it asked, so its own coordinates count.
    if (const OwnWindow* own = ownWindowOf(window)) return Point{own->shown.left + x, own->shown.top + y};
    return fromRoot(rootX, rootY);
}

void X11Backend::handleKey(XKeyEvent& key, bool down) {
    Display* d = display();
    cursor_ = positionOf(key.window, key.x, key.y, key.x_root, key.y_root);
    if (!down && !detectableAutoRepeat_ && XEventsQueued(d, QueuedAfterReading) > 0) {
        // A repeat without detectable auto-repeat: a release and a press of
        // the same key at the same moment. The press alone is reported.
        XEvent next;
        XPeekEvent(d, &next);
        if (next.type == KeyPress && next.xkey.keycode == key.keycode && next.xkey.time == key.time) return;
    }
    InputEvent event;
    event.kind = down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
    event.position = cursor_;
    char text[16];
    KeySym typed = NoSymbol;
    const int length = XLookupString(&key, text, sizeof text, &typed, nullptr);
    uint8_t virtualKey = virtualKeyOf(XLookupKeysym(&key, 0));
    if (virtualKey == 0) virtualKey = virtualKeyOf(typed);
    event.virtualKey = virtualKey;
    event.scanCode = scanCodeOf(virtualKey);
    if (down) event.character = characterOf(typed, std::string_view(text, static_cast<size_t>(std::max(0, length))));
    pending_.push_back(event);
}

void X11Backend::handleFocusOut(const XFocusChangeEvent& focus) {
    // Our own grabs move the focus too, and moves inside a window are no loss.
    if (focus.mode == NotifyGrab || focus.mode == NotifyUngrab) return;
    if (focus.detail == NotifyInferior || focus.detail == NotifyPointer) return;
    const bool ours = (saverWindow_ && focus.window == saverWindow_.get()) || ownWindowOf(focus.window) != nullptr;
    if (!ours) return;
    // Focus going from one window of ours to another stays with the program.
    auto focusInOnOurs = [](Display*, XEvent* event, XPointer self) -> Bool {
        auto* backend = reinterpret_cast<X11Backend*>(self);
        return event->type == FocusIn && backend->ownWindowOf(event->xfocus.window) != nullptr;
    };
    XEvent next;
    if (XCheckIfEvent(display(), &next, focusInOnOurs, reinterpret_cast<XPointer>(this))) {
        XPutBackEvent(display(), &next);
        return;
    }
    InputEvent event;
    event.kind = InputEvent::Kind::FocusLost;
    pending_.push_back(event);
}

void X11Backend::handleFocusIn(const XFocusChangeEvent& focus) {
    // The window manager gave one of our windows the keyboard: the program
    // makes it the active window (or its modal dialog, when it is disabled).
    if (focus.mode == NotifyGrab || focus.mode == NotifyUngrab) return;
    if (focus.detail == NotifyInferior || focus.detail == NotifyPointer) return;
    const OwnWindow* own = ownWindowOf(focus.window);
    if (own == nullptr) return;
    InputEvent event;
    event.kind = InputEvent::Kind::ActivationRequested;
    event.window = own->handle;
    pending_.push_back(event);
}

bool X11Backend::isSaverOrCover(::Window window) const {
    return (saverWindow_ && window == saverWindow_.get()) || (covers_ && covers_->owns(window));
}

void X11Backend::handleReshape(OwnWindow& own, const XConfigureEvent& configure) {
    // The event's place is relative to the manager's frame; the root's
    // coordinates are asked for.
    int x = 0, y = 0;
    ::Window child = None;
    if (!XTranslateCoordinates(display(), own.window.get(), connection_->root(), 0, 0, &x, &y, &child)) return;
    const Rect shown = Rect::fromSize(fromRoot(x, y), {configure.width, configure.height});
    if (shown == own.shown) return;
    own.shown = shown;
    // A window of a new size gets a new surface from the program: the old one
    // is not to be read again, and the next present brings the new one.
    for (Layer& layer : shownLayers_) {
        if (layer.window == own.handle) layer.surface = nullptr;
    }
    InputEvent event;
    event.kind = InputEvent::Kind::Reshaped;
    event.window = own.handle;
    event.position = Point{shown.left, shown.top};
    event.size = Size{shown.width(), shown.height()};
    pending_.push_back(event);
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

void X11Backend::handle(XEvent& event) {
    const ::Window saver = saverWindow_ ? saverWindow_.get() : None;
    switch (event.type) {
        case KeyPress:
        case KeyRelease: handleKey(event.xkey, event.type == KeyPress); break;
        case ButtonPress:
        case ButtonRelease: {
            const XButtonEvent& button = event.xbutton;
            cursor_ = positionOf(button.window, button.x, button.y, button.x_root, button.y_root);
            if (auto which = mouseButtonOf(button.button)) {
                InputEvent input;
                input.kind = event.type == ButtonPress ? InputEvent::Kind::ButtonDown : InputEvent::Kind::ButtonUp;
                input.button = *which;
                input.position = cursor_;
                pending_.push_back(input);
            }
            break;
        }
        case MotionNotify: {
            const XMotionEvent& motion = event.xmotion;
            cursor_ = positionOf(motion.window, motion.x, motion.y, motion.x_root, motion.y_root);
            InputEvent input;
            input.kind = InputEvent::Kind::MouseMove;
            input.position = cursor_;
            pending_.push_back(input);
            break;
        }
        case EnterNotify:
        case LeaveNotify: {
            const XCrossingEvent& crossing = event.xcrossing;
            if (crossing.same_screen) {
                cursor_ = positionOf(crossing.window, crossing.x, crossing.y, crossing.x_root, crossing.y_root);
            }
            if (crossing.mode == NotifyUngrab && grab_) grab_->pointerMayBeLost();
            break;
        }
        case FocusIn:
            if (event.xfocus.mode == NotifyUngrab && grab_) grab_->keyboardMayBeLost();
            handleFocusIn(event.xfocus);
            break;
        case ClientMessage:
            if (const OwnWindow* own = ownWindowOf(event.xclient.window);
                own != nullptr && isDeleteRequest(display(), event.xclient)) {
                InputEvent input;
                input.kind = InputEvent::Kind::CloseRequested;
                input.window = own->handle;
                pending_.push_back(input);
            }
            break;
        case FocusOut:
            if (event.xfocus.mode == NotifyUngrab && grab_) grab_->keyboardMayBeLost();
            handleFocusOut(event.xfocus);
            break;
        case Expose: {
            const XExposeEvent& expose = event.xexpose;
            const Rect area = Rect::fromSize({expose.x, expose.y}, {expose.width, expose.height});
            if (presenter_ && expose.window == saver) {
                presenter_->exposed(shownLayers_, area, expose.count);
            } else {
                repaintExposed(expose.window, area);
            }
            XFlush(display());
            break;
        }
        case VisibilityNotify:
            if (event.xvisibility.window == saver && event.xvisibility.state != VisibilityUnobscured) {
                grabMayBeLost();
                keepSaverOnTop();
            }
            break;
        case MapNotify:
            if (!isSaverOrCover(event.xmap.window)) {
                grabMayBeLost();
                keepSaverOnTop();
            }
            break;
        case ConfigureNotify:
            if (event.xconfigure.window == connection_->root()) {
                rootResized(Size{event.xconfigure.width, event.xconfigure.height});
            } else if (OwnWindow* own = ownWindowOf(event.xconfigure.window)) {
                handleReshape(*own, event.xconfigure);
            } else if (!isSaverOrCover(event.xconfigure.window)) {
                keepSaverOnTop();
            }
            break;
        case CirculateNotify:
            if (!isSaverOrCover(event.xcirculate.window)) keepSaverOnTop();
            break;
        default: break;
    }
}

void X11Backend::moveCursor(Point position) {
    XWarpPointer(display(), None, connection_->root(), 0, 0, 0, 0, onRoot(position).x, onRoot(position).y);
    cursor_ = position;
    XFlush(display());
}

void X11Backend::applyCursor() {
    Display* d = display();
    const Cursor cursor = pointerShapes_.shape(cursorVisible_);
    if (saverWindow_) XDefineCursor(d, saverWindow_.get(), cursor);
    for (const OwnWindow& own : ownWindows_) XDefineCursor(d, own.window.get(), cursor);
    if (grab_) grab_->setCursor(cursor);
    XFlush(d);
}

void X11Backend::setCursorVisible(bool visible) {
    if (visible == cursorVisible_) return;
    cursorVisible_ = visible;
    applyCursor();
}

void X11Backend::grabMayBeLost() {
    // Another client may have taken the keyboard or the pointer without any
    // event of ours saying so; the next wait asks for both again.
    if (!grab_) return;
    grab_->keyboardMayBeLost();
    grab_->pointerMayBeLost();
}

void X11Backend::taskEnded() {
    guardian_.releaseWindows(display());
    grab_.reset();
    if (presenter_) presenter_->windowLeaving(shownLayers_);
    presenter_.reset();
    saverWindow_.reset();
    lockLayer_.reset();
    ownWindows_.clear();
    XFlush(display());
}

}  // namespace platform::x11
