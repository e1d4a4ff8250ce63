// Stacks the visible top-level surfaces and hands the backend only the
// rectangles of the screen that changed since the last present, each with the
// layers that show there.
#pragma once

#include <vector>

#include "platform/backend/geometry.h"
#include "platform/gdi/draw_target.h"

namespace platform {

class Compositor final : public DamageSink {
  public:
    static Compositor& instance();
    // Marks part of the screen (screen pixels) as changed.
    void invalidate(const Rect& area);
    // What device contexts drew, as a changed part of the screen.
    void damaged(const Rect& area) override { invalidate(area); }
    // Shows what changed, if anything did.
    void present();

  private:
    // A few separate rectangles keep a tick's two columns apart; past that
    // they fold into one bounding rectangle.
    static constexpr size_t mostRectangles = 16;
    std::vector<Rect> changed_;
};

}  // namespace platform
