// The seat's input as the backend's windows take it: the lock's surfaces
// and, outside the saver, the top-level windows.
#include <utility>

#include "platform/wayland/wayland_backend.h"

namespace platform::wayland {

SeatInput::Hooks WaylandBackend::seatHooks() {
    return SeatInput::Hooks{
        .place = [this](wl_surface* surface, double x, double y) { return place(surface, x, y); },
        .keyboardEntered = [this](wl_surface* surface) { keyboardEntered(surface); },
        .keyboardLeft =
            [this] {
                keyboardOnOurs_ = false;
                keyboardLeft_ = true;
            },
    };
}

std::optional<Point> WaylandBackend::place(wl_surface* surface, double x, double y) {
    if (const ToplevelWindow* toplevel = toplevelOf(surface)) {
        return Point{toplevel->bounds().left + static_cast<int>(x), toplevel->bounds().top + static_cast<int>(y)};
    }
    if (!covers_) return std::nullopt;
    return covers_->place(surface, x, y, screen_.size());
}

void WaylandBackend::keyboardEntered(wl_surface* surface) {
    keyboardOnOurs_ = true;
    // The compositor gave a window of ours the keyboard: the program makes it
    // the active window (or its modal dialog, when it is disabled).
    if (const ToplevelWindow* toplevel = toplevelOf(surface)) {
        InputEvent event;
        event.kind = InputEvent::Kind::ActivationRequested;
        event.window = toplevel->handle();
        pending_.push_back(event);
    }
}

void WaylandBackend::reportFocusLoss() {
    if (!std::exchange(keyboardLeft_, false) || keyboardOnOurs_ || saverHandle_) return;
    InputEvent event;
    event.kind = InputEvent::Kind::FocusLost;
    pending_.push_back(event);
}

void WaylandBackend::awaitKeysReleased() {
    // The key that ended the lock (Return after the right password) is
    // still down: its release would go to the window that gets the keyboard
    // next. It is waited for, a second at most, with the screen still covered.
    const uint64_t until = now() + 1000;
    for (uint64_t time = now(); seat_.keysHeld() && time < until; time = now()) {
        pending_.clear();
        wait(until, time);
    }
    pending_.clear();
}

}  // namespace platform::wayland
