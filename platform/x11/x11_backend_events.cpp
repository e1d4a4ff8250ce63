// The X events read from the connection, turned into the program's input:
// keys, buttons, motion, focus, close requests, and what the saver's window
// and the top-level windows must do about exposure and restacking.
#include <X11/Xutil.h>

#include <algorithm>
#include <string_view>

#include "platform/backend/key_tables.h"
#include "platform/backend/keysym_keys.h"
#include "platform/x11/x11_backend.h"
#include "platform/x11/x11_input.h"

namespace platform::x11 {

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
    uint8_t virtualKey = virtualKeyOfKeysym(static_cast<uint32_t>(XLookupKeysym(&key, 0)));
    if (virtualKey == 0) virtualKey = virtualKeyOfKeysym(static_cast<uint32_t>(typed));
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

void X11Backend::handle(XEvent& event) {
    // What another client did to the layer the saver lives in is undone
    // before anything else.
    if (lockLayer_ && lockLayer_->keepAbove(event)) {
        keepSaverOnTop();
        return;
    }
    // The grabbed devices' input comes as their own events.
    if (deviceGrabs_) {
        if (std::optional<XEvent> core = deviceGrabs_->coreEventOf(event)) {
            handle(*core);
            return;
        }
    }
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
                if (presenter_->exposed(shownLayers_, area, expose.count)) {
                    InputEvent input;
                    input.kind = InputEvent::Kind::Exposed;
                    input.position = Point{area.left, area.top};
                    input.size = Size{area.width(), area.height()};
                    pending_.push_back(input);
                }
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

}  // namespace platform::x11
