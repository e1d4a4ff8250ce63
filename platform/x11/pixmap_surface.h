// A surface whose pixels live in the X server, as a pixmap of the screen's
// depth: drawing on it is a request, and no pixels cross the connection
// except for images put on it and tests reading it back. While a window shows
// nothing but this surface, the surface may draw straight onto that window
// instead, which spares the server a copy of every change. The pixmap itself
// is made only when something needs it, so a surface that draws on its
// window from the start costs the server no memory and no pass over it.
// Copies and fills go out through the connection's request buffer
// (request_buffer.h); images, reads and the pixmap itself through Xlib.
#pragma once

#include <memory>
#include <optional>

#include "platform/backend/surface.h"
#include "platform/lock/x_resources.h"
#include "platform/x11/pixel_format.h"
#include "platform/x11/x11_display.h"

namespace platform::x11 {

// What every pixmap surface of one screen shares. Surfaces hold it, and with
// it the connection, so that a surface freed after the backend (the window
// manager's windows live in a static) still has a display to free it on.
class PixmapSurface;

struct ScreenFormat {
    std::shared_ptr<X11Display> connection;
    Display* display = nullptr;
    ::Window root = 0;
    int depth = 0;
    Visual* visual = nullptr;
    PixelFormat pixels;
    // The surface whose copy of the whole screen is still to be made, if
    // any: it must be made before anything changes the screen.
    mutable PixmapSurface* waitingCapture = nullptr;
};

class PixmapSurface final : public Surface {
  public:
    // Whether the window's pixels are worth keeping when drawing moves back
    // to the pixmap.
    enum class Handover { CopyWindow, DropWindow };

    // A black surface of `size` (at least 1x1 in the server, as X requires).
    PixmapSurface(std::shared_ptr<const ScreenFormat> format, Size size);
    ~PixmapSurface() override;
    PixmapSurface(const PixmapSurface&) = delete;
    PixmapSurface& operator=(const PixmapSurface&) = delete;

    Size size() const override { return size_; }
    void copyWithinClipped(const Rect& source, Point destination) override;
    void copyFrom(const Surface& from, const Rect& source, Point destination) override;
    void fillClipped(const Rect& area, Color color) override;
    void putImage(const Image& image, Point destination) override;
    void fillMask(const Mask& mask, Point destination, Color color, const Rect& clip) override;
    Image read(const Rect& area) const override;

    // The pixmap, made now if it was not yet.
    Pixmap pixmap() const;
    // Copies part of this surface onto any drawable of the same depth.
    void copyTo(Drawable target, GC gc, const Rect& source, Point destination) const;
    // Takes `area` of the screen as it shows (other clients' windows
    // included) onto this surface at `destination`. A copy over the whole
    // surface waits until something needs it (see ScreenFormat).
    void capture(const Rect& area, Point destination);
    // Makes a capture that waits, now.
    void captureNow() const;

    // From now on drawing lands straight on `window`, which must show this
    // surface's pixels at its origin already.
    void drawOnWindow(::Window window);
    // Drawing lands on the pixmap again, which first takes the window's
    // pixels or keeps what it held before.
    void drawOnPixmap(Handover handover);
    bool drawsOnWindow() const { return window_ != None; }
    // True while the surface holds a copy of the screen made over all of it
    // and nothing has been drawn since: a window over that part of the
    // screen that was never erased shows the same pixels.
    bool showsCapture() const { return showsCapture_; }

  private:
    // What a new pixmap starts with.
    enum class Start { AsTheSurface, Overwritten };
    struct Capture {
        Rect area;
        Point destination;
    };

    // copyTo() for a source that lies within the surface.
    void copyClipped(Drawable target, GC gc, const Rect& source, Point destination) const;
    Drawable target() const { return window_ != None ? window_ : pixmap(); }
    void makePixmap(Start start) const;
    // The pixmap's own size, which X makes at least 1x1.
    Rect pixmapBounds() const;
    void copyFromScreen(const Capture& capture) const;
    // Drawing will change the surface: the capture is no longer all it shows.
    void beforeDrawing() { showsCapture_ = false; }
    void stopWaiting() const;
    void setForeground(Color color);

    std::shared_ptr<const ScreenFormat> format_;
    RequestBuffer* requests_;
    Size size_;
    mutable lock::UniquePixmap pixmap_;
    lock::UniqueGC gc_;
    xcb_gcontext_t gcontext_ = 0;
    Color foreground_ = 0;
    ::Window window_ = None;
    mutable std::optional<Capture> waitingCapture_;
    bool showsCapture_ = false;
};

}  // namespace platform::x11
