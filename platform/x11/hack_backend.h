// The backend of a display hack of xscreensaver: the saver draws into a
// window that xscreensaver made (or the root), at that window's size, over
// the picture xscreensaver-getimage put there. xscreensaver holds the
// keyboard and the pointer and does the idle watching, the locking and the
// passwords, so this backend grabs nothing, delivers no input, covers
// nothing, takes no instance lock and writes no file. The window is
// another client's: it is drawn on, never changed, mapped or destroyed.
#pragma once

#include <X11/Xlib.h>

#include <deque>
#include <functional>
#include <memory>

#include "platform/backend/backend.h"
#include "platform/lock/x_resources.h"
#include "platform/x11/pixmap_surface.h"
#include "platform/x11/turn_flush.h"
#include "platform/x11/x11_display.h"
#include "platform/x11/x11_present.h"

namespace platform::x11 {

class HackBackend final : public Backend {
  public:
    // `restart` runs the hack again from the start in this process (an
    // exec): the program lays its columns out once, for the screen it
    // measured, so a window that changes size gets a new run.
    HackBackend(std::unique_ptr<X11Display> display, ::Window window, const XWindowAttributes& attributes,
                std::function<void()> restart);
    ~HackBackend() override;

    Size screenSize() override { return size_; }
    std::unique_ptr<Surface> createSurface(Size size) override;
    void captureScreen(Surface& target, const Rect& area) override;
    void windowShown(const Layer& layer) override;
    void windowHidden(uint16_t window) override;
    void present(const std::vector<Layer>& layers, const std::vector<ScenePiece>& changed) override;
    bool wait(std::optional<uint64_t> deadline, uint64_t now) override;
    void sendDrawn() override;
    std::optional<InputEvent> takeInput() override;
    uint64_t now() override;
    Point cursorPosition() override { return Point{}; }
    void moveCursor(Point) override {}
    // xscreensaver hides the pointer over its window itself.
    void setCursorVisible(bool) override {}
    bool anotherInstanceRunning() override { return false; }
    std::string taskEnded() override;

  private:
    Display* display() const { return connection_->get(); }
    void handle(const XEvent& event);

    std::shared_ptr<X11Display> connection_;
    ::Window window_;
    Size size_;
    std::shared_ptr<ScreenFormat> format_;
    std::function<void()> restart_;
    lock::UniqueGC gc_;
    std::optional<uint16_t> saverHandle_;
    std::unique_ptr<SaverPresenter> presenter_;
    std::vector<Layer> shownLayers_;
    std::deque<InputEvent> pending_;
    TurnFlush flush_{*connection_};
    bool connectionReadable_ = false;
    bool sizeChanged_ = false;
};

}  // namespace platform::x11
