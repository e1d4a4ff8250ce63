// The seat's keyboard and pointer in the platform's terms. Keys go through
// xkbcommon by keysym; key repeat is the backend's own, at the rate and
// delay the compositor announces.
#include <linux/input-event-codes.h>
#include <unistd.h>

#include <utility>

#include "platform/wayland/wayland_backend.h"

namespace platform::wayland {

namespace {

WaylandBackend& backendOf(void* data) {
    return *static_cast<WaylandBackend*>(data);
}

}  // namespace

// The listeners reach the backend's private members through these.
struct SeatListeners {
    static void capabilities(WaylandBackend& self, wl_seat* seat, uint32_t capabilities) {
        const bool keyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
        const bool pointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
        if (keyboard && self.keyboard_ == nullptr) {
            self.keyboard_ = wl_seat_get_keyboard(seat);
            static const wl_keyboard_listener listener = {keymap, enter, leave, key, modifiers, repeatInfo};
            wl_keyboard_add_listener(self.keyboard_, &listener, &self);
        } else if (!keyboard && self.keyboard_ != nullptr) {
            wl_keyboard_destroy(self.keyboard_);
            self.keyboard_ = nullptr;
            self.repeating_.reset();
        }
        if (pointer && self.pointer_ == nullptr) {
            self.pointer_ = wl_seat_get_pointer(seat);
            static const wl_pointer_listener listener = {pointerEnter, pointerLeave, motion,     button,
                                                         axis,         frame,        axisSource, axisStop,
                                                         axisDiscrete, axisValue120};
            wl_pointer_add_listener(self.pointer_, &listener, &self);
        } else if (!pointer && self.pointer_ != nullptr) {
            wl_pointer_destroy(self.pointer_);
            self.pointer_ = nullptr;
            self.pointerInside_ = false;
        }
    }

    static void keymap(void* data, wl_keyboard*, uint32_t format, int32_t descriptor, uint32_t size) {
        if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
            close(descriptor);
            return;
        }
        // A virtual keyboard sends a keymap of its own, numbering its keys
        // afresh: the state starts again with it.
        WaylandBackend& self = backendOf(data);
        self.xkb_.setKeymap(descriptor, size);
        self.heldKeys_.clear();
        self.repeating_.reset();
    }
    static void enter(void* data, wl_keyboard*, uint32_t, wl_surface* surface, wl_array*) {
        backendOf(data).keyboardEntered(surface);
    }
    static void leave(void* data, wl_keyboard*, uint32_t, wl_surface*) {
        WaylandBackend& self = backendOf(data);
        self.repeating_.reset();
        self.heldKeys_.clear();
        self.keyboardOnOurs_ = false;
        self.keyboardLeft_ = true;
    }
    static void key(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t code, uint32_t state) {
        backendOf(data).keyboardKey(code, state == WL_KEYBOARD_KEY_STATE_PRESSED);
    }
    static void modifiers(void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched, uint32_t locked,
                          uint32_t group) {
        backendOf(data).xkb_.setModifiers(depressed, latched, locked, group);
    }
    static void repeatInfo(void* data, wl_keyboard*, int32_t rate, int32_t delay) {
        WaylandBackend& self = backendOf(data);
        self.repeatRate_ = std::max(0, rate);
        self.repeatDelay_ = std::max(0, delay);
    }

    static void pointerEnter(void* data, wl_pointer*, uint32_t serial, wl_surface* surface, wl_fixed_t x,
                             wl_fixed_t y) {
        WaylandBackend& self = backendOf(data);
        self.pointerSerial_ = serial;
        self.pointerInside_ = true;
        self.pointerSurface_ = surface;
        self.applyCursor();
        self.pointerAt(surface, wl_fixed_to_double(x), wl_fixed_to_double(y));
    }
    static void pointerLeave(void* data, wl_pointer*, uint32_t, wl_surface*) {
        WaylandBackend& self = backendOf(data);
        self.pointerInside_ = false;
        self.pointerSurface_ = nullptr;
    }
    static void motion(void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
        WaylandBackend& self = backendOf(data);
        self.pointerAt(self.pointerSurface_, wl_fixed_to_double(x), wl_fixed_to_double(y));
    }
    static void button(void* data, wl_pointer*, uint32_t, uint32_t, uint32_t which, uint32_t state) {
        WaylandBackend& self = backendOf(data);
        InputEvent event;
        event.kind =
            state == WL_POINTER_BUTTON_STATE_PRESSED ? InputEvent::Kind::ButtonDown : InputEvent::Kind::ButtonUp;
        event.position = self.cursor_;
        switch (which) {
            case BTN_LEFT: event.button = MouseButton::Left; break;
            case BTN_RIGHT: event.button = MouseButton::Right; break;
            case BTN_MIDDLE: event.button = MouseButton::Middle; break;
            default: return;
        }
        self.pending_.push_back(event);
    }
    static void axis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}
    static void frame(void*, wl_pointer*) {}
    static void axisSource(void*, wl_pointer*, uint32_t) {}
    static void axisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
    static void axisDiscrete(void*, wl_pointer*, uint32_t, int32_t) {}
    static void axisValue120(void*, wl_pointer*, uint32_t, int32_t) {}
};

void WaylandBackend::listenToSeat() {
    if (connection_->seat == nullptr) return;
    connection_->seatChanged = [this](uint32_t capabilities) {
        SeatListeners::capabilities(*this, connection_->seat, capabilities);
    };
    SeatListeners::capabilities(*this, connection_->seat, connection_->seatCapabilities);
}

void WaylandBackend::pointerAt(wl_surface* surface, double x, double y) {
    LockSurface* on = surfaceOf(surface);
    if (const ToplevelWindow* toplevel = toplevelOf(surface)) {
        cursor_ = Point{toplevel->bounds().left + static_cast<int>(x), toplevel->bounds().top + static_cast<int>(y)};
    } else if (on == nullptr) {
        return;
    } else if (on == sinkingSurface_ || sinkingSurface_ == nullptr || sinking_ == nullptr) {
        cursor_ = on->toPixels(x, y);
    } else {
        // On another output: a move there counts as much as one on the
        // saver, so the point is mapped onto the sinking output in
        // proportion. Where the outputs lie beside each other it would be
        // off the saver's screen, where no window hears it.
        const Point pixels = on->toPixels(x, y);
        const Size cover = on->output().pixels;
        const Size sinking = screen_.size();
        cursor_ = Point{cover.width > 0 ? pixels.x * sinking.width / cover.width : 0,
                        cover.height > 0 ? pixels.y * sinking.height / cover.height : 0};
    }
    InputEvent event;
    event.kind = InputEvent::Kind::MouseMove;
    event.position = cursor_;
    pending_.push_back(event);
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

void WaylandBackend::keyboardKey(uint32_t code, bool down) {
    std::erase(heldKeys_, code);
    if (down) heldKeys_.push_back(code);
    std::optional<InputEvent> event = xkb_.key(code, down);
    if (!event) return;
    event->position = cursor_;
    pending_.push_back(*event);
    if (down && repeatRate_ > 0 && xkb_.repeats(code)) {
        repeating_ = code;
        nextRepeat_ = now() + static_cast<uint64_t>(repeatDelay_);
    } else if (repeating_ == code) {
        repeating_.reset();
    }
}

void WaylandBackend::awaitKeysReleased() {
    // The key that ended the lock (Return after the right password) is
    // still down: its release would go to the window that gets the keyboard
    // next. It is waited for, a second at most, with the screen still covered.
    const uint64_t until = now() + 1000;
    for (uint64_t time = now(); !heldKeys_.empty() && time < until; time = now()) {
        pending_.clear();
        wait(until, time);
    }
    pending_.clear();
}

std::optional<uint64_t> WaylandBackend::repeatDeadline() const {
    if (!repeating_) return std::nullopt;
    return nextRepeat_;
}

void WaylandBackend::repeatKey() {
    if (!repeating_ || now() < nextRepeat_) return;
    if (std::optional<InputEvent> event = xkb_.key(*repeating_, true)) {
        event->position = cursor_;
        pending_.push_back(*event);
    }
    // One repeat a turn: a program that fell behind gets no burst.
    nextRepeat_ = now() + static_cast<uint64_t>(1000 / repeatRate_);
}

}  // namespace platform::wayland
