// The backend of the saver's program when its guardian holds the lock on a
// compositor's layer shell, where a client that dies gives the session back:
// the guardian keeps the connection, the surfaces and the input inhibitor,
// and the program has no connection to the compositor at all. The guardian
// gives it the screen to draw into, memory shared with the guardian that
// holds the picture taken before anything covered the outputs (after a
// crash, the last frame); the program composes its scene there and tells the
// guardian what changed, and gets its input from the guardian.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/backend/memory_surface.h"
#include "platform/lock/guardian_link.h"
#include "platform/lock/link_protocol.h"

namespace platform::wayland {

class GuardedBackend final : public Backend {
  public:
    // Asks the guardian at `link` for the screen and waits for it.
    explicit GuardedBackend(std::unique_ptr<lock::GuardianLink> link);
    ~GuardedBackend() override;

    Size screenSize() override { return screen_->size(); }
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
    // The guardian holds the session's instance lock.
    bool anotherInstanceRunning() override { return false; }
    int dotsPerInch() override { return shape_.dotsPerInch; }
    bool checkBeforeCovering(std::function<void()> check) override;
    std::optional<ProtectionState> latchedProtection() override { return link_->takeResumedProtection(); }
    void protectionLatched(const ProtectionState& state) override { link_->latched(state); }
    std::string taskEnded() override { return ""; }

  private:
    void tellDamage();

    std::unique_ptr<lock::GuardianLink> link_;
    lock::ScreenShape shape_;
    void* memory_ = nullptr;
    size_t bytes_ = 0;
    std::unique_ptr<MemorySurface> screen_;
    std::function<void()> coverCheck_;
    std::optional<uint16_t> saverHandle_;
    bool cursorShown_ = true;
    std::optional<bool> cursorTold_;
    lock::Damage damage_;
    Point cursor_;
    std::deque<InputEvent> pending_;
};

}  // namespace platform::wayland
