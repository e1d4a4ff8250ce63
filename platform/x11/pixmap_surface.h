// A surface whose pixels live in the X server, as a pixmap of the screen's
// depth: drawing on it is a request, and no pixels cross the connection
// except for images put on it and tests reading it back.
#pragma once

#include <memory>

#include "platform/backend/surface.h"
#include "platform/x11/pixel_format.h"
#include "platform/x11/x11_display.h"
#include "platform/x11/x11_resources.h"

namespace platform::x11 {

// What every pixmap surface of one screen shares. Surfaces hold it, and with
// it the connection, so that a surface freed after the backend (the window
// manager's windows live in a static) still has a display to free it on.
struct ScreenFormat {
    std::shared_ptr<X11Display> connection;
    Display* display = nullptr;
    ::Window root = 0;
    int depth = 0;
    Visual* visual = nullptr;
    PixelFormat pixels;
};

class PixmapSurface final : public Surface {
  public:
    // A black pixmap of `size` (at least 1x1 in the server, as X requires).
    PixmapSurface(std::shared_ptr<const ScreenFormat> format, Size size);

    Size size() const override { return size_; }
    void copyWithin(const Rect& source, Point destination) override;
    void copyFrom(const Surface& from, const Rect& source, Point destination) override;
    void fill(const Rect& area, Color color) override;
    void putImage(const Image& image, Point destination) override;
    void fillMask(const Mask& mask, Point destination, Color color, const Rect& clip) override;
    Image read(const Rect& area) const override;

    Pixmap pixmap() const { return pixmap_.get(); }
    // Copies part of this pixmap onto any drawable of the same depth.
    void copyTo(Drawable target, GC gc, const Rect& source, Point destination) const;

  private:
    Rect bounds() const { return Rect::fromSize({}, size_); }
    void setForeground(Color color);

    std::shared_ptr<const ScreenFormat> format_;
    Size size_;
    UniquePixmap pixmap_;
    UniqueGC gc_;
    Color foreground_ = 0;
};

}  // namespace platform::x11
