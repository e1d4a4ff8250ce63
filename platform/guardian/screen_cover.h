// What covers the screen while the saver runs, all of it the guardian's, so
// that no crash of the program uncovers anything: the saver's window (over
// the primary monitor, or the whole root), in a black backdrop far larger
// than any screen (in the composite overlay window where there is one), and
// black covers over the other X screens. The program draws into the saver's
// window; the guardian only keeps it all on top.
#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <memory>

#include "platform/lock/lock_layer.h"
#include "platform/lock/monitor_covers.h"
#include "platform/lock/monitor_layout.h"
#include "platform/lock/x_resources.h"

namespace platform::guardian {

class ScreenCover {
  public:
    // Nothing is shown before cover(), which is on the way to the screen
    // covered: what can be asked of the server before, is asked here.
    // `ourProcess` tells the processes of the lock, whose windows may lie in
    // the overlay with the cover's.
    ScreenCover(Display* display, const lock::MonitorLayout& layout, std::function<bool(pid_t)> ourProcess);
    ~ScreenCover();
    ScreenCover(const ScreenCover&) = delete;
    ScreenCover& operator=(const ScreenCover&) = delete;

    // Maps it all. The saver's window is never erased, so until the program
    // draws it goes on showing the screen as it was, which is the saver's
    // picture; a program started after a crash goes on from what it shows.
    // With a `picture` (a pixmap of the root's depth), the window shows that
    // from the start instead, and nothing of the screen shows at all.
    void cover(Pixmap picture = None);
    bool covered() const { return static_cast<bool>(saverWindow_); }
    ::Window saverWindow() const { return saverWindow_.get(); }
    // The first frame is drawn: from now on the server paints black where
    // the saver's window grows or is exposed.
    void pictureShown();
    // Paints the saver's window black, for good.
    void blackOut();
    // Paints `area` of the saver's window black: what a dead program's
    // dialogs covered.
    void blackOut(const Rect& area);
    // Handles the events that arrived: keeps the cover on top of whatever
    // else maps or restacks, and follows the root when it grows. True when
    // the server let go of the grabs (XF86Ungrab), which it says only to the
    // window with the focus and the one under the pointer, the saver's.
    bool keepUp();

  private:
    void raise();
    void rootResized(Size size);
    bool owns(::Window window) const;

    Display* display_;
    lock::MonitorLayout layout_;
    std::function<bool(pid_t)> ourProcess_;
    lock::UniqueCursor invisible_;
    std::unique_ptr<lock::LockLayer> layer_;
    // Declared after the layer, so that it goes before the backdrop it lies in.
    lock::UniqueWindow saverWindow_;
    std::unique_ptr<lock::BlackCovers> covers_;
    Size saverWindowSize_;
};

}  // namespace platform::guardian
