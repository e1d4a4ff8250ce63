// Where the look's painters draw: a surface and the part of it they may touch.
#pragma once

#include <string_view>

#include "platform/backend/surface.h"
#include "platform/gdi/font.h"

namespace platform::look {

class Canvas {
  public:
    // All of the surface.
    explicit Canvas(Surface& surface);
    Canvas(Surface& surface, const Rect& clip);

    Surface& surface() const { return *surface_; }
    const Rect& clip() const { return clip_; }
    // The same surface, the clip narrowed to `area`.
    Canvas within(const Rect& area) const;

    void fill(const Rect& area, Color color) const;
    void pixel(Point at, Color color) const;
    // A 1-pixel outline along the inside of `area`.
    void frame(const Rect& area, Color color) const;
    // The focus rectangle: every other pixel of a 1-pixel outline along the
    // inside of `area`, starting with its top-left pixel.
    void dottedFrame(const Rect& area, Color color) const;
    // Text with its cell's top-left at `topLeft`.
    void text(const Font& font, Point topLeft, std::string_view text, Color color) const;

  private:
    Surface* surface_;
    Rect clip_;
};

}  // namespace platform::look
