// The seam between the platform core and a display. Every entry runs on the
// program's one thread. Each backend has an entry (platform/backend/backend_entry.h)
// in the start-up code's table of backends (platform/startup/backend_table.cpp).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/geometry.h"
#include "platform/backend/input_event.h"
#include "platform/backend/protection_state.h"
#include "platform/backend/surface.h"

namespace platform {

// A top-level window as the backend sees it, bottom to top in a scene.
struct Layer {
    uint16_t window = 0;
    Rect bounds;  // screen pixels
    // bounds.width() x bounds.height(). The backend draws nothing on it, but
    // may move where it draws: the saver's surface straight onto its window.
    Surface* surface = nullptr;
    bool topmost = false;
    // The saver's window, which the display gives the whole screen, the
    // keyboard and the pointer; the platform tells it from the others.
    bool saver = false;
    // The top-level window that owns this one (0 for none), and, when that
    // owner is another program's window, the display's own id for it (see
    // ForeignWindow::displayId), so that a display can tie the two together.
    uint16_t owner = 0;
    uint64_t foreignOwner = 0;
    // The client area in screen pixels: what a window manager puts its own
    // frame around, where there is one.
    Rect client;
    // The caption (Windows-1252), for a window manager's title bar.
    std::string caption;
    // Whether the user may size the window (it has a sizing frame).
    bool resizable = false;
    // A dialog box (it has a modal frame), which a window manager decorates
    // as a dialog rather than as a main window.
    bool dialog = false;
};

// A part of the screen to show again, as the compositor stacked it: the
// layers from `lowest` up show there, each where its bounds reach. None when
// no layer covers the part whole: what lies beneath every layer (the
// desktop, or black on the saver's screen) shows under them.
struct ScenePiece {
    Rect area;  // screen pixels
    std::optional<size_t> lowest;
};

// A top-level window of another program, as the display reports it. The
// platform keeps it in its window table so that GetActiveWindow can return
// it and dialogs can be owned by it and placed relative to it; it never
// receives the program's messages.
struct ForeignWindow {
    enum class Drawing {
        // The display shows the window itself; the platform only knows where it is.
        ByDisplay,
        // Nothing else shows it (the headless screen): the platform draws a plain
        // window with a caption and a white client area as one of the scene's layers.
        ByPlatform,
    };
    Rect bounds;  // screen pixels, frame included
    std::string caption;
    Drawing drawing = Drawing::ByDisplay;
    // The display's own id of the window (an X window id, say); handed back
    // in Layer::foreignOwner. 0 when the display has none.
    uint64_t displayId = 0;
    // The client area in screen pixels, when the display knows it; the
    // platform then puts its own frame around it, so that a dialog placed
    // relative to the client area lands where the other program's is.
    std::optional<Rect> client;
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
    // The program made one of its shown top-level windows the active one:
    // the display gives it the keyboard and brings it to the top.
    virtual void windowActivated(uint16_t) {}
    // Shows the scene (bottom to top) where it changed, in the pieces the
    // compositor stacked.
    virtual void present(const std::vector<Layer>& layers, const std::vector<ScenePiece>& changed) = 0;
    // The same for a scene that is the one last given to present(), unchanged
    // since: only pixels inside the layers changed. A backend that can show
    // such changes more cheaply does so here.
    virtual void presentChanges(const std::vector<Layer>& layers, const std::vector<ScenePiece>& changed) {
        present(layers, changed);
    }
    // True while whatever the layers of the scene last presented draw shows
    // on the display as it is drawn (the saver's surface drawing straight on
    // its window), so that until the scene changes nothing needs presenting.
    virtual bool showsDrawingAsDrawn() const { return false; }
    // Sleeps until input may be waiting or the monotonic clock reaches
    // `deadline` (milliseconds, as now()); no deadline waits for input alone.
    // `now` is the clock as the caller has just read it. False when the
    // deadline came and nothing else did: no input, nothing changed, so that
    // only the timers need looking at again.
    virtual bool wait(std::optional<uint64_t> deadline, uint64_t now) = 0;
    // Sends what was drawn and waits in a buffer for wait(): for a turn that
    // goes on to a tick already due without waiting (a busy machine runs
    // late), so that each tick's drawing still reaches the display before the
    // next one's.
    virtual void sendDrawn() {}
    // The next input event, if one is waiting.
    virtual std::optional<InputEvent> takeInput() = 0;
    // Milliseconds on the monotonic clock since the system started.
    virtual uint64_t now() = 0;
    // The time of day, in milliseconds since the epoch, for what the user is
    // told of when; a virtual clock keeps it in step with its own.
    virtual int64_t timeOfDay() {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    }
    // The pointer's position in screen pixels.
    virtual Point cursorPosition() = 0;
    // Moves the pointer (already clamped to the screen); reports the motion
    // as input, as a real move does.
    virtual void moveCursor(Point position) = 0;
    // Shows or hides the pointer.
    virtual void setCursorVisible(bool visible) = 0;
    // True when another instance of the program runs for this user.
    virtual bool anotherInstanceRunning() = 0;
    // The other program's window that is active when the task starts, if
    // any. Asked once, when the session starts; it is then the active window
    // until one of the program's own windows is activated.
    virtual std::optional<ForeignWindow> activeForeignWindow() { return std::nullopt; }
    // The screen's resolution, for sizing text; 96 unless the display knows better.
    virtual int dotsPerInch() { return 96; }
    // Takes a check that must pass before the saver covers the screen, and
    // which ends the run itself when it does not. A backend that keeps it
    // runs it just before covering, having grabbed and shown nothing yet;
    // false: the caller runs it now.
    virtual bool checkBeforeCovering(std::function<void()>) { return false; }
    // A saver run started again after a crash gets the protection the run
    // before it had latched, and takes it as its own; none for a first run.
    virtual std::optional<ProtectionState> latchedProtection() { return std::nullopt; }
    // The saver run latched its protection, or tightened it: a display that
    // may start the run again keeps `state` for it.
    virtual void protectionLatched(const ProtectionState&) {}
    // The saver's picture has sunk to black and is all that the screen
    // shows: the display may turn its monitors off, where the user lets it;
    // input turns them on again as it always does. Told once in a run.
    virtual void saverPictureSunk() {}
    // The program has returned; the backend finishes its own work (a last
    // snapshot, say) before the process ends. An error text when that work
    // failed, which ends the run as a refusal; empty when all is done.
    virtual std::string taskEnded() = 0;
};

}  // namespace platform
