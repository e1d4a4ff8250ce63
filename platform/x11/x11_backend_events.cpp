// The X events read from the connection, turned into the program's input:
// keys, buttons, motion, focus, close requests, and what the saver's window
// and the top-level windows must do about exposure and restacking.
#include <X11/Xutil.h>

#include <algorithm>
#include <string_view>

#include "platform/backend/key_tables.h"
#include "platform/lock/x_input.h"
#include "platform/x11/x11_backend.h"

namespace platform::x11 {

std::optional<InputEvent> X11Backend::takeInput() {
    Display* d = display();
    // The connection is read only when poll() found something on it; what
    // Xlib has read already waits in its queue.
    if (connectionReadable_) {
        connectionReadable_ = false;
        flush_.takeIn();
    }
    // The guardian's link likewise, where the saver's input comes from.
    if (linkReadable_) {
        linkReadable_ = false;
        guardian_.takeInput(pending_);
    }
    while (pending_.empty() && QLength(d) > 0) {
        XEvent event;
        XNextEvent(d, &event);
        handle(event);
    }
    if (pending_.empty()) return std::nullopt;
    InputEvent event = pending_.front();
    pending_.pop_front();
    // The saver's input comes from the guardian, with the pointer where the
    // event happened.
    switch (event.kind) {
        case InputEvent::Kind::MouseMove:
        case InputEvent::Kind::ButtonDown:
        case InputEvent::Kind::ButtonUp:
        case InputEvent::Kind::KeyDown:
        case InputEvent::Kind::KeyUp: cursor_ = event.position; break;
        default: break;
    }
    return event;
}

Point X11Backend::positionOf(::Window window, int x, int y, int rootX, int rootY) {
    // A window manager may have put a window of ours elsewhere than asked;
    // the program knows it where it asked, so its own coordinates count.
    if (const OwnWindow* own = ownWindowOf(window)) return Point{own->shown.left + x, own->shown.top + y};
    return fromRoot(rootX, rootY);
}

void X11Backend::handleKey(XKeyEvent& key, bool down) {
    cursor_ = positionOf(key.window, key.x, key.y, key.x_root, key.y_root);
    if (!down && !detectableAutoRepeat_ && lock::isRepeatRelease(display(), key)) return;
    pending_.push_back(lock::keyEventOf(key, down, cursor_));
}

void X11Backend::handleFocusOut(const XFocusChangeEvent& focus) {
    // Our own grabs move the focus too, and moves inside a window are no loss.
    if (focus.mode == NotifyGrab || focus.mode == NotifyUngrab) return;
    if (focus.detail == NotifyInferior || focus.detail == NotifyPointer) return;
    const bool ours = (saverWindow_ != None && focus.window == saverWindow_) || ownWindowOf(focus.window) != nullptr;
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
    switch (event.type) {
        case KeyPress:
        case KeyRelease: handleKey(event.xkey, event.type == KeyPress); break;
        case ButtonPress:
        case ButtonRelease: {
            const XButtonEvent& button = event.xbutton;
            cursor_ = positionOf(button.window, button.x, button.y, button.x_root, button.y_root);
            if (auto which = lock::mouseButtonOf(button.button)) {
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
            break;
        }
        case FocusIn: handleFocusIn(event.xfocus); break;
        case ClientMessage:
            if (const OwnWindow* own = ownWindowOf(event.xclient.window);
                own != nullptr && isDeleteRequest(display(), event.xclient)) {
                InputEvent input;
                input.kind = InputEvent::Kind::CloseRequested;
                input.window = own->handle;
                pending_.push_back(input);
            }
            break;
        case FocusOut: handleFocusOut(event.xfocus); break;
        case Expose: {
            const XExposeEvent& expose = event.xexpose;
            const Rect area = Rect::fromSize({expose.x, expose.y}, {expose.width, expose.height});
            if (presenter_ && expose.window == saverWindow_) {
                if (presenter_->exposed(shownLayers_, area)) {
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
        case ConfigureNotify:
            if (OwnWindow* own = ownWindowOf(event.xconfigure.window)) handleReshape(*own, event.xconfigure);
            break;
        default: break;
    }
}

}  // namespace platform::x11
