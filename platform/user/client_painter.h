// Painting a window's client area with the look's painters: a canvas on the
// window's draw target, and the change reported when the painting is done.
#pragma once

#include <optional>

#include "platform/look/look_canvas.h"
#include "platform/user/window_manager.h"

namespace platform {

class ClientPainter {
  public:
    // Nothing to paint on when there is no window or it has no surface:
    // canvas() is empty.
    explicit ClientPainter(Window* window);
    ~ClientPainter();
    ClientPainter(const ClientPainter&) = delete;
    ClientPainter& operator=(const ClientPainter&) = delete;

    const look::Canvas* canvas() const { return canvas_ ? &*canvas_ : nullptr; }
    // The client area in the surface's pixels.
    const Rect& client() const { return client_; }

  private:
    std::optional<look::Canvas> canvas_;
    DrawTarget target_;
    Rect client_;
};

}  // namespace platform
