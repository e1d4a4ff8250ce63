// The backend on a Wayland compositor. Window surfaces are pixels in memory;
// the scene is composed into a screen of the same kind, the size of one
// output, and copied from there into the compositor's shared memory where it
// changed.
//
// Outside the saver every top-level window is an xdg toplevel of its own
// (toplevel_window.h).
//
// The saver locks the session with the compositor's session lock
// (session_lock.h), a lock surface on every output. On a wlroots compositor
// that offers only the layer shell and the input inhibitor, which end with
// the client that holds them, the guardian holds the lock and the program
// runs on guarded_backend.h instead. It sinks one output, the first the compositor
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
#include "platform/wayland/output_covers.h"
#include "platform/wayland/seat_input.h"
#include "platform/wayland/session_lock.h"
#include "platform/wayland/toplevel_window.h"
#include "platform/wayland/wayland_connection.h"

namespace platform::wayland {

class WaylandBackend final : public Backend {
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
    void sendDrawn() override;
    std::optional<InputEvent> takeInput() override;
    uint64_t now() override;
    Point cursorPosition() override { return seat_.cursor(); }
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
    void unlock();
    // What the guardian asks of the run: to give the session back.
    void readGuardian();
    void awaitKeysReleased();
    ToplevelWindow* toplevelOf(wl_surface* surface);
    ToplevelWindow* toplevelOf(uint16_t handle);
    void showToplevel(const Layer& layer);
    void updateScreen();
    [[noreturn]] void connectionLost();

    // What the seat's input means here (wayland_backend_input.cpp).
    SeatInput::Hooks seatHooks();
    std::optional<Point> place(wl_surface* surface, double x, double y);
    void keyboardEntered(wl_surface* surface);
    void reportFocusLoss();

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
    std::unique_ptr<OutputCovers> covers_;
    std::vector<std::unique_ptr<ToplevelWindow>> toplevels_;

    // The keyboard left a window of ours; unless it comes to another of
    // them in the same turn, the program has lost the focus.
    bool keyboardLeft_ = false;
    bool keyboardOnOurs_ = false;
    std::deque<InputEvent> pending_;
    SeatInput seat_;
};

}  // namespace platform::wayland
