// The backend on an X server. Window surfaces are pixmaps in the server. In
// saver mode the program runs under a guardian that holds the lock: the
// saver draws into the window the guardian made over the screen, into which
// every top-level window is composed, and gets its input from the guardian.
// Without a saver, each top-level window gets a plain X window of its own.
// The member functions live in x11_backend*.cpp, a file for each concern.
#pragma once

#include <X11/Xlib.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/backend/saver_picture.h"
#include "platform/lock/backup_cover.h"
#include "platform/lock/guardian_link.h"
#include "platform/lock/instance_lock.h"
#include "platform/lock/monitor_layout.h"
#include "platform/lock/x_resources.h"
#include "platform/x11/pixmap_surface.h"
#include "platform/x11/turn_flush.h"
#include "platform/x11/x11_cursor.h"
#include "platform/x11/x11_display.h"
#include "platform/x11/x11_present.h"
#include "platform/x11/x11_toplevel_windows.h"

namespace platform::x11 {

class X11Backend final : public Backend {
  public:
    // `picture` is what the saver sinks (the screen as it is, by default).
    X11Backend(std::unique_ptr<X11Display> display, SaverPicture picture);
    ~X11Backend() override;

    Size screenSize() override { return screen_; }
    std::unique_ptr<Surface> createSurface(Size size) override;
    void captureScreen(Surface& target, const Rect& area) override;
    void windowShown(const Layer& layer) override;
    void windowHidden(uint16_t window) override;
    void windowActivated(uint16_t window) override;
    void present(const std::vector<Layer>& layers, const std::vector<ScenePiece>& changed) override;
    void presentChanges(const std::vector<Layer>& layers, const std::vector<ScenePiece>& changed) override;
    bool showsDrawingAsDrawn() const override;
    bool wait(std::optional<uint64_t> deadline, uint64_t now) override;
    void sendDrawn() override;
    std::optional<InputEvent> takeInput() override;
    uint64_t now() override;
    Point cursorPosition() override { return cursor_; }
    void moveCursor(Point position) override;
    void setCursorVisible(bool visible) override;
    bool anotherInstanceRunning() override { return lock_ && lock_->heldElsewhere(); }
    std::optional<ForeignWindow> activeForeignWindow() override;
    int dotsPerInch() override;
    bool checkBeforeCovering(std::function<void()> check) override;
    void saverPictureSunk() override;
    std::optional<ProtectionState> latchedProtection() override { return guardian_.takeResumedProtection(); }
    void protectionLatched(const ProtectionState& state) override { guardian_.latched(state); }
    std::string taskEnded() override;

  private:
    const PixmapSurface& saverPicture();
    // A top-level window shown without a saver: an X window of its own,
    // framed by the window manager where one runs (x11_toplevel_windows.h).
    struct OwnWindow {
        uint16_t handle = 0;
        Rect bounds;
        lock::UniqueWindow window;
        Framing framing = Framing::Own;
        Rect shown;    // the part of the window the X window shows, screen pixels
        Point inside;  // where that part starts in the window: the frame's size
        std::string caption;
    };

    Display* display() const { return connection_->get(); }
    // Asks the guardian for the saver's window and waits for it.
    ::Window requestSaverWindow(Pixmap picture);
    void showSaver(const Layer& layer);
    void hideSaver();
    void showOwnWindow(const Layer& layer);
    OwnWindow* ownWindowOf(uint16_t handle);
    OwnWindow* ownWindowOf(::Window window);

    void presentOwnWindows(const std::vector<Layer>& layers, const ScenePiece& piece);
    void repaintExposed(::Window window, const Rect& area);

    void handle(XEvent& event);
    void handleKey(XKeyEvent& key, bool down);
    void handleFocusOut(const XFocusChangeEvent& focus);
    void handleFocusIn(const XFocusChangeEvent& focus);
    void handleReshape(OwnWindow& own, const XConfigureEvent& configure);
    // The program's screen coordinates are the primary monitor's: (0, 0) is
    // its top-left corner on the root.
    Point onRoot(Point p) const { return Point{p.x + layout_.primary.left, p.y + layout_.primary.top}; }
    Rect onRoot(const Rect& r) const { return r.offset(layout_.primary.left, layout_.primary.top); }
    Point fromRoot(int x, int y) const { return Point{x - layout_.primary.left, y - layout_.primary.top}; }
    // Pointer position of an event, in screen pixels.
    Point positionOf(::Window window, int x, int y, int rootX, int rootY);
    void applyCursor();

    std::shared_ptr<X11Display> connection_;
    std::shared_ptr<ScreenFormat> format_;
    SaverPicture picture_;
    // The picture the saver sinks when it is not the screen, made when the
    // saver's window is: the window shows it from the moment it maps.
    std::unique_ptr<PixmapSurface> pictureSurface_;
    lock::GuardianLink guardian_;
    // One program per display; under a guardian, the guardian holds it.
    std::optional<lock::InstanceLock> lock_;
    lock::MonitorLayout layout_;
    Size screen_;
    Point cursor_;
    bool detectableAutoRepeat_ = false;
    bool cursorVisible_ = true;
    lock::UniqueGC windowGc_;
    PointerShapes pointerShapes_{connection_->get()};

    std::function<void()> coverCheck_;
    std::optional<uint16_t> saverHandle_;
    // The guardian's window the saver draws into; the guardian's to destroy.
    ::Window saverWindow_ = None;
    std::unique_ptr<lock::BackupCover> backupCover_;
    std::unique_ptr<SaverPresenter> presenter_;
    TurnFlush flush_{*connection_};
    // poll() found the connection readable and nothing has read it since.
    bool connectionReadable_ = false;
    // The guardian's link had something to read at the last poll(); what
    // came before the first one is read at the first turn.
    bool linkReadable_ = true;

    std::vector<OwnWindow> ownWindows_;
    // The scene as last shown, to repaint what the server exposes.
    std::vector<Layer> shownLayers_;
    std::deque<InputEvent> pending_;
};

}  // namespace platform::x11
