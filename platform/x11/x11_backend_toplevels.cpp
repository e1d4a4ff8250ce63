// The program's top-level windows outside the saver: an X window each,
// placed, named and activated through x11_toplevel_windows.h.
#include "platform/x11/x11_backend.h"
#include "platform/x11/x11_backend_parts.h"

namespace platform::x11 {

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
        OwnWindow{layer.window, layer.bounds, lock::UniqueWindow(d, window), framing, shown, inside, layer.caption});
    XMapRaised(d, window);
    XFlush(d);
}

void X11Backend::windowActivated(uint16_t handle) {
    if (saverWindow_ != None) return;  // the guardian holds the keyboard for the saver
    OwnWindow* own = ownWindowOf(handle);
    if (own == nullptr) return;
    activateTopLevel(display(), connection_->root(), own->window.get(), own->framing);
    XFlush(display());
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

}  // namespace platform::x11
