/*
 * Drawing primitives that all come down to clipped fills, masks and text on one surface. A canvas
 * is a small value holding a surface pointer, a clip and a unit, so scaled and within return
 * altered copies and leave the original as it was. The clip can only shrink: the constructor cuts
 * it to the surface and within intersects it further. The surface is not owned and must outlive
 * every canvas made from it.
 */
#include "platform/look/look_canvas.h"

#include <algorithm>

namespace platform::look {

namespace {
constexpr int classicFontHeight = 13;
constexpr int fineScreen = 144;
}  // namespace

int lookUnit(int dotsPerInch, int dialogFontHeight) {
    if (dotsPerInch < fineScreen) return 1;
    // Adding half of 13 rounds to the nearest factor: a font 32 high gives 38 / 13 = 2, one 33
    // high gives 39 / 13 = 3.
    return std::max(2, (dialogFontHeight + classicFontHeight / 2) / classicFontHeight);
}

Canvas::Canvas(Surface& surface) : Canvas(surface, Rect::fromSize({}, surface.size())) {}

Canvas::Canvas(Surface& surface, const Rect& clip)
    : surface_(&surface), clip_(clip.intersect(Rect::fromSize({}, surface.size()))) {}

Canvas Canvas::scaled(int unit) const {
    Canvas copy = *this;
    copy.unit_ = std::max(1, unit);
    return copy;
}

Canvas Canvas::within(const Rect& area) const {
    Canvas narrowed = *this;
    narrowed.clip_ = clip_.intersect(area);
    return narrowed;
}

void Canvas::fill(const Rect& area, Color color) const {
    const Rect visible = area.intersect(clip_);
    if (!visible.empty()) surface_->fill(visible, color);
}

void Canvas::pixel(Point at, Color color) const {
    fill(Rect{at.x, at.y, at.x + unit_, at.y + unit_}, color);
}

void Canvas::frame(const Rect& area, Color color) const {
    band(area, unit_, color);
}

void Canvas::band(const Rect& area, int thickness, Color color) const {
    if (area.empty()) return;
    // Limiting the thickness to the area's own size keeps a thick band from painting outside a
    // tiny area.
    const int t = std::min({thickness, area.width(), area.height()});
    fill(Rect{area.left, area.top, area.right, area.top + t}, color);
    fill(Rect{area.left, area.bottom - t, area.right, area.bottom}, color);
    // The sides run only between the top and bottom strips, which already cover the corners.
    fill(Rect{area.left, area.top + t, area.left + t, area.bottom - t}, color);
    fill(Rect{area.right - t, area.top + t, area.right, area.bottom - t}, color);
}

void Canvas::dottedFrame(const Rect& area, Color color) const {
    if (area.empty()) return;
    // One mask for the whole outline: the pattern is a checkerboard of dots
    // tied to the top-left corner, so every side alternates and the corners
    // agree.
    const int u = unit_;
    Mask mask{Size{area.width(), area.height()}, {}};
    mask.bits.assign(static_cast<size_t>(area.width()) * area.height(), 0);
    for (int y = 0; y < area.height(); ++y) {
        for (int x = 0; x < area.width(); ++x) {
            const bool onEdge = y < u || x < u || y >= area.height() - u || x >= area.width() - u;
            // With a unit of 2, columns 0 and 1 are set, 2 and 3 are not, 4 and 5 are again.
            if (onEdge && (x / u + y / u) % 2 == 0) mask.bits[static_cast<size_t>(y) * area.width() + x] = 1;
        }
    }
    surface_->fillMask(mask, Point{area.left, area.top}, color, clip_);
}

void Canvas::text(const Font& font, Point topLeft, std::string_view text, Color color) const {
    if (!clip_.empty()) font.draw(*surface_, topLeft, text, color, clip_);
}

}  // namespace platform::look
