// Where the look's painters draw: a surface and the part of it they may touch.
#pragma once

#include <string_view>

#include "platform/backend/surface.h"
#include "platform/gdi/font.h"

namespace platform::look {

// How many pixels one of the look's pixels takes: 1 on an ordinary screen,
// and from 144 dpi on a whole factor of at least 2, the dialog font's height
// over its 13 pixels at 96 dpi, rounded. Lines, bevels, dots and icons grow
// by it, so that they stay crisp and keep up with the text.
int lookUnit(int dotsPerInch, int dialogFontHeight);

class Canvas {
  public:
    // All of the surface.
    explicit Canvas(Surface& surface);
    Canvas(Surface& surface, const Rect& clip);

    Surface& surface() const { return *surface_; }
    const Rect& clip() const { return clip_; }
    // The look's pixel on this canvas, in surface pixels (see lookUnit).
    int unit() const { return unit_; }
    // The same canvas drawing with another unit.
    Canvas scaled(int unit) const;
    // The same surface, the clip narrowed to `area`.
    Canvas within(const Rect& area) const;

    void fill(const Rect& area, Color color) const;
    // One of the look's pixels: a square of unit() surface pixels.
    void pixel(Point at, Color color) const;
    // An outline one unit thick along the inside of `area`.
    void frame(const Rect& area, Color color) const;
    // An outline `thickness` surface pixels thick along the inside of `area`.
    void band(const Rect& area, int thickness, Color color) const;
    // The focus rectangle: every other dot of an outline one unit thick
    // along the inside of `area`, starting with its top-left dot.
    void dottedFrame(const Rect& area, Color color) const;
    // Text with its cell's top-left at `topLeft`.
    void text(const Font& font, Point topLeft, std::string_view text, Color color) const;

  private:
    Surface* surface_;
    Rect clip_;
    int unit_ = 1;
};

}  // namespace platform::look
