// Where the saver's window lives so that nothing shows above it. With the
// Composite extension that is the composite overlay window, which the server
// keeps above every other window, override-redirect ones included; without
// it, the root, where the saver raises itself whenever another window comes
// up. There the saver's window lies in a black backdrop far larger than any
// screen, so that where the root grows, or a monitor shows no saver, the
// server paints black by itself.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <functional>

#include "platform/backend/geometry.h"

namespace platform::lock {

// The largest size a window may have: a window that large covers the root
// wherever it grows.
inline constexpr unsigned largestWindowSide = 32767;

// True when the server has the composite overlay window (Composite 0.3).
bool hasOverlayWindow(Display* display);

class LockLayer {
  public:
    // Lays the backdrop in `overlay`, the composite overlay window taken
    // for it (and given back when the layer goes), or in the root where it
    // is None. The overlay shows as soon as it is taken, so this comes only
    // once the grabs are held.
    LockLayer(Display* display, ::Window root, ::Window overlay);
    ~LockLayer();
    LockLayer(const LockLayer&) = delete;
    LockLayer& operator=(const LockLayer&) = delete;

    // Moves the (unmapped) saver window into the backdrop, where it stays,
    // over `area` of the root, where it was made. Until the saver's first
    // frame, neither has a background: mapped over the screen, the saver's
    // window goes on showing it, which is the saver's picture.
    void adopt(::Window saver, const Rect& area);
    // The first frame is on the screen: from now on the server paints black
    // where the saver's window grows or is exposed.
    void pictureShown(::Window saver);
    // Raises the backdrop, and with it the saver, over every other window.
    void raiseBackdrop();
    ::Window backdrop() const { return backdrop_; }

    // From now on hears of whatever happens to the overlay window, to the
    // backdrop and among the overlay's children, for keepAbove().
    // `ourProcess` tells the processes of the lock itself (the guardian and
    // its child), whose windows in the overlay are left where they are.
    void watch(std::function<bool(pid_t)> ourProcess);
    // Undoes at once what another client did to the layer, as `event` tells:
    // maps the overlay window and the backdrop again, puts the backdrop back
    // in its place and on top, and moves a window of another program out of
    // the overlay into the root, which the overlay covers, so that no later
    // raise of it shows. True when the event was about the layer.
    bool keepAbove(const XEvent& event);

  private:
    void takeOutOfTheOverlay(::Window window, int x, int y);
    void backdropMoved(const XConfigureEvent& moved);

    Display* display_;
    ::Window root_;
    ::Window overlay_ = None;
    ::Window backdrop_ = None;
    std::function<bool(pid_t)> ourProcess_;
};

}  // namespace platform::lock
