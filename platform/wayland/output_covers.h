// The lock's surfaces: one on every output the compositor describes, an
// output that appears while locked at once. The sinking output's shows the
// screen the program draws; every other output's is black.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/backend/memory_surface.h"
#include "platform/wayland/lock_surface.h"
#include "platform/wayland/session_lock.h"
#include "platform/wayland/wayland_connection.h"

namespace platform::wayland {

// The output that sinks: the first the compositor describes (a client
// cannot learn where the pointer is before it has a surface).
Output& sinkingOutput(const WaylandConnection& connection);

class OutputCovers {
  public:
    // On the session lock when `sessionLock` is there, else on the layer shell.
    OutputCovers(WaylandConnection& connection, Output* sinking, SessionLock* sessionLock)
        : connection_(connection), sinking_(sinking), sessionLock_(sessionLock) {}

    // Covers every output described so far.
    void coverAll();
    // Covers `output`, unless it is covered already.
    void cover(Output& output);
    // `output` went: its surface with it. The sinking output gone, the
    // program goes on drawing into a screen no one sees.
    void forget(Output& output);
    bool empty() const { return surfaces_.empty(); }

    // Where a point of `surface` (logical) lies on the sinking output's
    // screen of `screen` pixels; none for a surface that is none of these.
    // A point on another output is mapped there in proportion: a move there
    // counts as much as one on the saver, and beside it, it would be off the
    // saver's screen, where no window hears it.
    std::optional<Point> place(wl_surface* surface, double x, double y, Size screen) const;
    // `area` of the sinking output's screen changed...
    void changed(const Rect& area);
    // ...and is shown from `screen` when the compositor is ready for it.
    // What failed for good (no memory for a buffer) is said on stderr: the
    // output keeps showing what it showed last.
    void update(const MemorySurface& screen);
    // All of `screen` is to be shown anew.
    void showAll(Size screen);

  private:
    LockSurface* surfaceOf(wl_surface* surface) const;

    WaylandConnection& connection_;
    Output* sinking_;
    SessionLock* sessionLock_;
    std::vector<std::unique_ptr<LockSurface>> surfaces_;
    LockSurface* sinkingSurface_ = nullptr;
};

}  // namespace platform::wayland
