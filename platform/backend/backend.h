// The seam between the platform core and a display. Every entry runs on the
// program's one thread. Backends are chosen by name (see backend_registry.h).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/backend/geometry.h"
#include "platform/backend/input_event.h"
#include "platform/backend/surface.h"

namespace platform {

// A top-level window as the backend sees it, bottom to top in a scene.
struct Layer {
    uint16_t window = 0;
    Rect bounds;                       // screen pixels
    // bounds.width() x bounds.height(). The backend draws nothing on it, but
    // may move where it draws: the saver's surface straight onto its window.
    Surface* surface = nullptr;
    bool topmost = false;
};

class Backend {
  public:
    virtual ~Backend() = default;

    // The screen's size in pixels.
    virtual Size screenSize() = 0;
    // A new surface of this backend's kind, filled black.
    virtual std::unique_ptr<Surface> createSurface(Size size) = 0;
    // Copies the screen image of the moment under `area` (screen pixels) into
    // `target` at (0, 0): what a window shows before it paints.
    virtual void captureScreen(Surface& target, const Rect& area) = 0;
    // A top-level window became visible (first in `layers` order at its z place).
    virtual void windowShown(const Layer& layer) = 0;
    // A top-level window was hidden or destroyed.
    virtual void windowHidden(uint16_t window) = 0;
    // Shows the scene (bottom to top) where it changed, in screen pixels.
    virtual void present(const std::vector<Layer>& layers, const std::vector<Rect>& changed) = 0;
    // Sleeps until input may be waiting or the monotonic clock reaches
    // `deadline` (milliseconds, as now()); no deadline waits for input alone.
    virtual void wait(std::optional<uint64_t> deadline) = 0;
    // The next input event, if one is waiting.
    virtual std::optional<InputEvent> takeInput() = 0;
    // Milliseconds on the monotonic clock since the system started.
    virtual uint64_t now() = 0;
    // The pointer's position in screen pixels.
    virtual Point cursorPosition() = 0;
    // Moves the pointer (already clamped to the screen); reports the motion
    // as input, as a real move does.
    virtual void moveCursor(Point position) = 0;
    // Shows or hides the pointer.
    virtual void setCursorVisible(bool visible) = 0;
    // True when another instance of the program runs for this user.
    virtual bool anotherInstanceRunning() = 0;
    // The screen's resolution, for sizing text; 96 unless the display knows better.
    virtual int dotsPerInch() { return 96; }
    // The program has returned; the backend finishes its own work (a last
    // snapshot, say) before the process ends.
    virtual void taskEnded() = 0;
};

}  // namespace platform
