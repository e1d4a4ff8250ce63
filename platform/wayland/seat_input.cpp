/*
 * Turns the seat's keyboard and pointer events into InputEvents, appended to a queue that belongs
 * to the caller. The seat's capabilities decide which devices exist, and the listeners find their
 * SeatInput through the data pointer. Motion goes through the `place` hook into cursor_, and that
 * last placed point is stamped on key and button events, which carry no position of their own. Key
 * repeats are made here rather than by the compositor: the caller waits until repeatDeadline and
 * then calls repeatKey.
 */
#include "platform/wayland/seat_input.h"

#include <linux/input-event-codes.h>
#include <unistd.h>

#include <algorithm>

#include "platform/backend/monotonic_clock.h"
#include "platform/wayland/pointer_arrow.h"

namespace platform::wayland {

namespace {

SeatInput& inputOf(void* data) {
    return *static_cast<SeatInput*>(data);
}

}  // namespace

// The listeners reach the input's private members through these.
struct SeatListeners {
    static void keymap(void* data, wl_keyboard*, uint32_t format, int32_t descriptor, uint32_t size) {
        if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
            // The descriptor belongs to the client once it is received, so a keymap that is not
            // read must still be closed.
            close(descriptor);
            return;
        }
        // A virtual keyboard sends a keymap of its own, numbering its keys
        // afresh: the state starts again with it.
        SeatInput& self = inputOf(data);
        self.xkb_.setKeymap(descriptor, size);
        self.heldKeys_.clear();
        self.repeating_.reset();
    }
    // The array of keys already held on entering is not read, so those keys bring no press event.
    static void enter(void* data, wl_keyboard*, uint32_t, wl_surface* surface, wl_array*) {
        SeatInput& self = inputOf(data);
        if (self.hooks_.keyboardEntered) self.hooks_.keyboardEntered(surface);
    }
    static void leave(void* data, wl_keyboard*, uint32_t, wl_surface*) {
        SeatInput& self = inputOf(data);
        // Releases after the focus has gone are not sent here, so a key still held would otherwise
        // repeat without end.
        self.repeating_.reset();
        self.heldKeys_.clear();
        if (self.hooks_.keyboardLeft) self.hooks_.keyboardLeft();
    }
    static void key(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t code, uint32_t state) {
        inputOf(data).keyboardKey(code, state == WL_KEYBOARD_KEY_STATE_PRESSED);
    }
    static void modifiers(void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched, uint32_t locked,
                          uint32_t group) {
        inputOf(data).xkb_.setModifiers(depressed, latched, locked, group);
    }
    static void repeatInfo(void* data, wl_keyboard*, int32_t rate, int32_t delay) {
        SeatInput& self = inputOf(data);
        // The rate is in repeats a second, the delay in milliseconds. A rate of 0 means no
        // repeating, and keyboardKey then starts none.
        self.repeatRate_ = std::max(0, rate);
        self.repeatDelay_ = std::max(0, delay);
    }

    static void pointerEnter(void* data, wl_pointer*, uint32_t serial, wl_surface* surface, wl_fixed_t x,
                             wl_fixed_t y) {
        SeatInput& self = inputOf(data);
        // Setting the cursor needs the serial of the latest enter, so it is stored before
        // applyCursor runs. The cursor has to be set again at each enter, as the compositor does
        // not keep it from the last visit.
        self.pointerSerial_ = serial;
        self.pointerInside_ = true;
        self.pointerSurface_ = surface;
        self.applyCursor();
        self.pointerAt(surface, wl_fixed_to_double(x), wl_fixed_to_double(y));
    }
    static void pointerLeave(void* data, wl_pointer*, uint32_t, wl_surface*) {
        SeatInput& self = inputOf(data);
        self.pointerInside_ = false;
        self.pointerSurface_ = nullptr;
    }
    static void motion(void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
        SeatInput& self = inputOf(data);
        // Motion events do not name their surface; it is the one remembered from the last enter.
        self.pointerAt(self.pointerSurface_, wl_fixed_to_double(x), wl_fixed_to_double(y));
    }
    static void button(void* data, wl_pointer*, uint32_t, uint32_t, uint32_t which, uint32_t state) {
        SeatInput& self = inputOf(data);
        InputEvent event;
        event.kind =
            state == WL_POINTER_BUTTON_STATE_PRESSED ? InputEvent::Kind::ButtonDown : InputEvent::Kind::ButtonUp;
        event.position = self.cursor_;
        switch (which) {
            case BTN_LEFT: event.button = MouseButton::Left; break;
            case BTN_RIGHT: event.button = MouseButton::Right; break;
            case BTN_MIDDLE: event.button = MouseButton::Middle; break;
            // Other buttons, such as the side ones, put nothing in the queue.
            default: return;
        }
        self.into_.push_back(event);
    }
    // These events are not used, but their handlers must be there: libwayland aborts when an event
    // arrives for a null listener entry.
    static void axis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}
    static void frame(void*, wl_pointer*) {}
    static void axisSource(void*, wl_pointer*, uint32_t) {}
    static void axisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
    static void axisDiscrete(void*, wl_pointer*, uint32_t, int32_t) {}
    static void axisValue120(void*, wl_pointer*, uint32_t, int32_t) {}
};

SeatInput::SeatInput(WaylandConnection& connection, std::deque<InputEvent>& into, Hooks hooks)
    : connection_(connection), into_(into), hooks_(std::move(hooks)) {
    if (connection_.seat == nullptr) return;
    // The callback holds `this`, so the object must stay at its address until the destructor
    // clears the callback.
    connection_.seatChanged = [this](uint32_t capabilities) { this->capabilities(capabilities); };
    // The seat may have announced its capabilities before this object existed, so the values known
    // so far are applied by hand.
    capabilities(connection_.seatCapabilities);
}

SeatInput::~SeatInput() {
    connection_.seatChanged = nullptr;
    if (keyboard_ != nullptr) wl_keyboard_destroy(keyboard_);
    if (pointer_ != nullptr) wl_pointer_destroy(pointer_);
    if (arrowSurface_ != nullptr) wl_surface_destroy(arrowSurface_);
}

// Can be called any number of times: a device is made only when it is announced and not yet held,
// and destroyed only when it is held and no longer announced.
void SeatInput::capabilities(uint32_t capabilities) {
    const bool keyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
    const bool pointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
    if (keyboard && keyboard_ == nullptr) {
        keyboard_ = wl_seat_get_keyboard(connection_.seat);
        static const wl_keyboard_listener listener = {SeatListeners::keymap,    SeatListeners::enter,
                                                      SeatListeners::leave,     SeatListeners::key,
                                                      SeatListeners::modifiers, SeatListeners::repeatInfo};
        wl_keyboard_add_listener(keyboard_, &listener, this);
    } else if (!keyboard && keyboard_ != nullptr) {
        wl_keyboard_destroy(keyboard_);
        keyboard_ = nullptr;
        // No release can come from a keyboard that is gone.
        repeating_.reset();
    }
    if (pointer && pointer_ == nullptr) {
        pointer_ = wl_seat_get_pointer(connection_.seat);
        static const wl_pointer_listener listener = {SeatListeners::pointerEnter, SeatListeners::pointerLeave,
                                                     SeatListeners::motion,       SeatListeners::button,
                                                     SeatListeners::axis,         SeatListeners::frame,
                                                     SeatListeners::axisSource,   SeatListeners::axisStop,
                                                     SeatListeners::axisDiscrete, SeatListeners::axisValue120};
        wl_pointer_add_listener(pointer_, &listener, this);
    } else if (!pointer && pointer_ != nullptr) {
        wl_pointer_destroy(pointer_);
        pointer_ = nullptr;
        pointerInside_ = false;
    }
}

void SeatInput::pointerAt(wl_surface* surface, double x, double y) {
    std::optional<Point> placed = hooks_.place ? hooks_.place(surface, x, y) : std::nullopt;
    // A point the hook cannot place is dropped and cursor_ keeps its old value; the same happens
    // when there is no hook.
    if (!placed) return;
    cursor_ = *placed;
    into_.push_back(InputEvent::motionTo(cursor_));
}

void SeatInput::keyboardKey(uint32_t code, bool down) {
    // Removed first even on a press, so a code stands in the list at most once, and the list keeps
    // the order of the last presses.
    std::erase(heldKeys_, code);
    if (down) heldKeys_.push_back(code);
    std::optional<InputEvent> event = xkb_.key(code, down);
    if (!event) return;
    event->position = cursor_;
    into_.push_back(*event);
    // The newest repeating key takes over: with A held, pressing B repeats B alone. Releasing A
    // then changes nothing, because repeating_ is B; releasing B stops the repeat and A does not
    // resume.
    if (down && repeatRate_ > 0 && xkb_.repeats(code)) {
        repeating_ = code;
        nextRepeat_ = monotonicMilliseconds() + static_cast<uint64_t>(repeatDelay_);
    } else if (repeating_ == code) {
        repeating_.reset();
    }
}

// On the clock of monotonicMilliseconds, the same one `now` in repeatKey has to come from. No
// value means there is no repeat to wait for.
std::optional<uint64_t> SeatInput::repeatDeadline() const {
    if (!repeating_) return std::nullopt;
    return nextRepeat_;
}

void SeatInput::repeatKey(uint64_t now) {
    // Calling early is harmless. At a rate of 25 the gap is 1000 / 25 = 40 ms, counted from `now`:
    // a repeat due at 1000 but handled at 1300 gives one event, and the next is due at 1340.
    if (!repeating_ || now < nextRepeat_) return;
    if (std::optional<InputEvent> event = xkb_.key(*repeating_, true)) {
        event->position = cursor_;
        into_.push_back(*event);
    }
    // One repeat a turn: a program that fell behind gets no burst.
    nextRepeat_ = now + static_cast<uint64_t>(1000 / repeatRate_);
}

void SeatInput::setCursorVisible(bool visible) {
    // Remembered even while the pointer is elsewhere; the next enter applies it.
    cursorVisible_ = visible;
    applyCursor();
}

void SeatInput::applyCursor() {
    if (pointer_ == nullptr || !pointerInside_) return;
    if (!cursorVisible_) {
        // A null surface hides the pointer.
        wl_pointer_set_cursor(pointer_, pointerSerial_, nullptr, 0, 0);
        return;
    }
    static const PointerArrow arrow = pointerArrow();
    // The surface is made at the first showing and used again after that. If its buffer cannot be
    // made, the cursor is left as it was and the next call tries again.
    if (arrowSurface_ == nullptr) {
        std::string why;
        arrowBuffer_ = ShmBuffer::create(connection_.shm, arrow.picture.size, WL_SHM_FORMAT_ARGB8888, 0, why);
        if (!arrowBuffer_) return;
        for (int y = 0; y < arrow.picture.size.height; ++y) {
            for (int x = 0; x < arrow.picture.size.width; ++x) arrowBuffer_->row(y)[x] = arrow.picture.at(x, y);
        }
        arrowSurface_ = wl_compositor_create_surface(connection_.compositor);
        // The buffer is kept as a member because the compositor may read its memory after the
        // commit.
        wl_surface_attach(arrowSurface_, arrowBuffer_->buffer(), 0, 0);
        wl_surface_damage_buffer(arrowSurface_, 0, 0, arrow.picture.size.width, arrow.picture.size.height);
        wl_surface_commit(arrowSurface_);
    }
    wl_pointer_set_cursor(pointer_, pointerSerial_, arrowSurface_, arrow.hotspot.x, arrow.hotspot.y);
}

}  // namespace platform::wayland
