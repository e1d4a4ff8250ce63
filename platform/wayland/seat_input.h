// The seat's keyboard and pointer in the platform's terms, for whoever holds
// the connection: the backend, or the guardian that holds the lock for the
// program. Keys go through xkbcommon by keysym; key repeat is our own, at the
// rate and delay the compositor announces. The pointer shows our own arrow,
// or nothing, over our surfaces.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/backend/input_event.h"
#include "platform/wayland/shm_buffer.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/xkb_keyboard.h"

namespace platform::wayland {

class SeatInput {
    friend struct SeatListeners;

  public:
    // What the holder knows of its surfaces.
    struct Hooks {
        // Where a point of `surface` (its logical pixels) lies on the
        // program's screen; none for a surface that is not one of ours.
        std::function<std::optional<Point>(wl_surface* surface, double x, double y)> place;
        // The keyboard came to `surface`, or left ours.
        std::function<void(wl_surface* surface)> keyboardEntered;
        std::function<void()> keyboardLeft;
    };

    // Events go to `into`, in the order they came.
    SeatInput(WaylandConnection& connection, std::deque<InputEvent>& into, Hooks hooks);
    ~SeatInput();
    SeatInput(const SeatInput&) = delete;
    SeatInput& operator=(const SeatInput&) = delete;

    // Where the pointer is on the program's screen, as far as we know.
    Point cursor() const { return cursor_; }
    // The program moved its idea of where it is (a client cannot move it).
    void setCursor(Point position) { cursor_ = position; }
    void setCursorVisible(bool visible);
    // A key is down now.
    bool keysHeld() const { return !heldKeys_.empty(); }
    // When the held key repeats next; none while none repeats.
    std::optional<uint64_t> repeatDeadline() const;
    // Repeats the held key when it is due at `now`.
    void repeatKey(uint64_t now);

  private:
    void capabilities(uint32_t capabilities);
    void pointerAt(wl_surface* surface, double x, double y);
    void keyboardKey(uint32_t code, bool down);
    void applyCursor();

    WaylandConnection& connection_;
    std::deque<InputEvent>& into_;
    Hooks hooks_;
    wl_keyboard* keyboard_ = nullptr;
    wl_pointer* pointer_ = nullptr;
    XkbKeyboard xkb_;
    int32_t repeatRate_ = 25;    // keys a second; 0 for none
    int32_t repeatDelay_ = 600;  // milliseconds
    std::optional<uint32_t> repeating_;
    // The keys held down now (evdev codes).
    std::vector<uint32_t> heldKeys_;
    uint64_t nextRepeat_ = 0;
    uint32_t pointerSerial_ = 0;
    wl_surface* pointerSurface_ = nullptr;
    bool pointerInside_ = false;
    Point cursor_;
    bool cursorVisible_ = true;
    std::unique_ptr<ShmBuffer> arrowBuffer_;
    wl_surface* arrowSurface_ = nullptr;
};

}  // namespace platform::wayland
