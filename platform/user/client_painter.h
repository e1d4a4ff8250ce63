// Painting a window's client area with the look's painters: a canvas on the
// top-level window's surface clipped to the client area (and its parents'),
// and the change reported to the compositor when the painting is done.
#pragma once

#include <optional>

#include "platform/look/look_canvas.h"
#include "platform/user/window_manager.h"

namespace platform {

class ClientPainter {
  public:
    // Nothing to paint on when the window has no surface: canvas() is empty.
    explicit ClientPainter(HWND hwnd);
    ~ClientPainter();
    ClientPainter(const ClientPainter&) = delete;
    ClientPainter& operator=(const ClientPainter&) = delete;

    const look::Canvas* canvas() const { return canvas_ ? &*canvas_ : nullptr; }
    // The client area in the surface's pixels.
    const Rect& client() const { return client_; }

  private:
    std::optional<look::Canvas> canvas_;
    Rect client_;
    Rect screenArea_;
};

}  // namespace platform
