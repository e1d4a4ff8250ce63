// The guardian's own cover: a black override-redirect window over the whole
// screen (in the composite overlay window where there is one), made at the
// start and kept unmapped while the program's child holds the screen. When the child dies, the cover goes up, takes the
// keyboard, the pointer and the focus, and stays on top until the next child has covered the screen itself.
#pragma once

#include <X11/Xlib.h>

#include <optional>

#include "platform/lock/input_grab.h"
#include "platform/lock/x_resources.h"

namespace platform::guardian {

class CoverWindow {
  public:
    // Opens $DISPLAY; valid() is false when no display opens.
    CoverWindow();
    ~CoverWindow();
    CoverWindow(const CoverWindow&) = delete;
    CoverWindow& operator=(const CoverWindow&) = delete;

    bool valid() const { return display_ != nullptr; }
    int connection() const { return ConnectionNumber(display_); }

    // Maps the cover on top, gives it the focus and takes both grabs; then
    // destroys what a dead child left on the screen (`retained`, a window of
    // the child's, or None for whatever any dead client retained).
    void raise(::Window retained);
    // Lets go of the grabs, for the next child to take them; they are not
    // taken back until the cover is raised again.
    void releaseGrabs();
    // The child covers the screen again: the cover goes down.
    void lower();
    // Handles the events that arrived: keeps the cover on top, and takes
    // back grabs lost to another client.
    void keepUp();
    bool up() const { return up_; }

  private:
    void takeGrabs();

    Display* display_ = nullptr;
    ::Window root_ = None;
    ::Window window_ = None;
    lock::UniqueCursor invisible_;
    std::optional<lock::InputGrab> grab_;
    bool composite_ = false;
    ::Window overlay_ = None;  // held while the cover is up, where there is one
    bool up_ = false;
    bool handedOver_ = false;
};

}  // namespace platform::guardian
