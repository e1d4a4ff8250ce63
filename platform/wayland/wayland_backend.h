// The backend on a Wayland compositor. Window surfaces are pixels in memory;
// the scene is composed into a screen of the same kind, the size of one
// output, and copied from there into the compositor's shared memory where it
// changed.
//
// Outside the saver every top-level window is an xdg toplevel of its own
// (toplevel_window.h).
//
// The saver locks the session the way the compositor allows: where it
// offers the session lock, with that (session_lock.h), a lock surface on
// every output; else, on a wlroots compositor, a surface on the overlay
// layer of every output with the keyboard to itself, plus the input
// inhibitor, which keeps every key and click from other clients. It sinks one output, the first the compositor
// names (a client cannot learn where the pointer is before it has a
// surface), and covers the others black, an output that appears while locked
// at once; dialogs are composed into the sinking output's surface. The
// screen picture is one screen copy of that output, taken before anything
// covers it.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/backend/memory_surface.h"
#include "platform/lock/child_link.h"
#include "platform/lock/instance_lock.h"
#include "platform/wayland/lock_surface.h"
#include "platform/wayland/session_lock.h"
#include "platform/wayland/shm_buffer.h"
#include "platform/wayland/toplevel_window.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/xkb_keyboard.h"

namespace platform::wayland {

class WaylandBackend final : public Backend {
    friend struct SeatListeners;

  public:
    explicit WaylandBackend(std::unique_ptr<WaylandConnection> connection);
    ~WaylandBackend() override;

    Size screenSize() override { return screen_.size(); }
    std::unique_ptr<Surface> createSurface(Size size) override;
    void captureScreen(Surface& target, const Rect& area) override;
    void windowShown(const Layer& layer) override;
    void windowHidden(uint16_t window) override;
    void present(const std::vector<Layer>& layers, const std::vector<ScenePiece>& changed) override;
    bool wait(std::optional<uint64_t> deadline, uint64_t now) override;
    std::optional<InputEvent> takeInput() override;
    uint64_t now() override;
    Point cursorPosition() override { return cursor_; }
    void moveCursor(Point position) override;
    void setCursorVisible(bool visible) override;
    bool anotherInstanceRunning() override { return instanceLock_ && instanceLock_->heldElsewhere(); }
    int dotsPerInch() override;
    bool checkBeforeCovering(std::function<void()> check) override;
    std::string taskEnded() override;
    std::optional<ProtectionState> latchedProtection() override { return guardian_.takeResumedProtection(); }
    void protectionLatched(const ProtectionState& state) override { guardian_.latched(state); }

  private:
    void lock();
    void lockSession();
    void inhibitInput();
    void unlock();
    // What the guardian asks of the run: to give the session back.
    void readGuardian();
    void awaitKeysReleased();
    void coverOutput(Output& output);
    void forgetOutput(Output& output);
    LockSurface* surfaceOf(wl_surface* surface);
    ToplevelWindow* toplevelOf(wl_surface* surface);
    ToplevelWindow* toplevelOf(uint16_t handle);
    void showToplevel(const Layer& layer);
    void updateScreen();
    void applyCursor();
    [[noreturn]] void connectionLost();

    // Input, from the seat's listeners (wayland_backend_input.cpp).
    void listenToSeat();
    void pointerAt(wl_surface* surface, double x, double y);
    void keyboardKey(uint32_t code, bool down);
    void keyboardEntered(wl_surface* surface);
    void reportFocusLoss();
    std::optional<uint64_t> repeatDeadline() const;
    void repeatKey();

    std::unique_ptr<WaylandConnection> connection_;
    // The saver's link to its guardian, where it runs under one.
    lock::ChildLink guardian_;
    // One saver per session; under a guardian, the guardian holds it.
    std::optional<lock::InstanceLock> instanceLock_;
    Output* sinking_ = nullptr;
    MemorySurface screen_;
    bool captured_ = false;

    std::function<void()> coverCheck_;
    std::optional<uint16_t> saverHandle_;
    std::unique_ptr<SessionLock> sessionLock_;
    zwlr_input_inhibitor_v1* inhibitor_ = nullptr;
    std::vector<std::unique_ptr<LockSurface>> surfaces_;
    LockSurface* sinkingSurface_ = nullptr;
    std::vector<std::unique_ptr<ToplevelWindow>> toplevels_;

    wl_keyboard* keyboard_ = nullptr;
    wl_pointer* pointer_ = nullptr;
    XkbKeyboard xkb_;
    int32_t repeatRate_ = 25;    // keys a second; 0 for none
    int32_t repeatDelay_ = 600;  // milliseconds
    std::optional<uint32_t> repeating_;
    // The keys held down now (evdev codes), to let go of before unlocking.
    std::vector<uint32_t> heldKeys_;
    uint64_t nextRepeat_ = 0;
    uint32_t pointerSerial_ = 0;
    wl_surface* pointerSurface_ = nullptr;
    // The keyboard left a window of ours; unless it comes to another of
    // them in the same turn, the program has lost the focus.
    bool keyboardLeft_ = false;
    bool keyboardOnOurs_ = false;
    bool pointerInside_ = false;
    Point cursor_;
    bool cursorVisible_ = true;
    std::unique_ptr<ShmBuffer> arrowBuffer_;
    wl_surface* arrowSurface_ = nullptr;
    std::deque<InputEvent> pending_;
};

}  // namespace platform::wayland
