/*
 * Draws on a surface through a clip rectangle that lies within the surface from construction on
 * and that within() can only narrow. Solid shapes all go through fill(), which cuts them to the
 * clip, while dotted outlines and text hand the clip on to the surface and the font. A canvas
 * keeps the surface's address, so the surface must outlive it.
 */
#include "platform/gdi/look_canvas.h"

namespace platform::look {

Canvas::Canvas(Surface& surface) : Canvas(surface, Rect::fromSize({}, surface.size())) {}

Canvas::Canvas(Surface& surface, const Rect& clip)
    : surface_(&surface), clip_(clip.intersect(Rect::fromSize({}, surface.size()))) {}

Canvas Canvas::within(const Rect& area) const {
    return Canvas(*surface_, clip_.intersect(area));
}

void Canvas::fill(const Rect& area, Color color) const {
    const Rect visible = area.intersect(clip_);
    if (!visible.empty()) surface_->fill(visible, color);
}

void Canvas::pixel(Point at, Color color) const {
    fill(Rect{at.x, at.y, at.x + 1, at.y + 1}, color);
}

void Canvas::frame(const Rect& area, Color color) const {
    if (area.empty()) return;
    fill(Rect{area.left, area.top, area.right, area.top + 1}, color);
    fill(Rect{area.left, area.bottom - 1, area.right, area.bottom}, color);
    // The sides leave out the top and bottom rows, which already hold the corners.
    fill(Rect{area.left, area.top + 1, area.left + 1, area.bottom - 1}, color);
    fill(Rect{area.right - 1, area.top + 1, area.right, area.bottom - 1}, color);
}

void Canvas::dottedFrame(const Rect& area, Color color) const {
    if (area.empty()) return;
    // One mask for the whole outline: the pattern is a checkerboard tied to
    // the top-left corner, so every side alternates and the corners agree.
    Mask mask{Size{area.width(), area.height()}, {}};
    mask.bits.assign(static_cast<size_t>(area.width()) * area.height(), 0);
    for (int y = 0; y < area.height(); ++y) {
        for (int x = 0; x < area.width(); ++x) {
            const bool onEdge = y == 0 || x == 0 || y == area.height() - 1 || x == area.width() - 1;
            // An outline 4 wide and 3 high gets dots at x 0 and 2 in the top and bottom rows and
            // at x 3 in the middle one.
            if (onEdge && (x + y) % 2 == 0) mask.bits[static_cast<size_t>(y) * area.width() + x] = 1;
        }
    }
    surface_->fillMask(mask, Point{area.left, area.top}, color, clip_);
}

void Canvas::text(const Font& font, Point topLeft, std::string_view text, Color color) const {
    if (!clip_.empty()) font.draw(*surface_, topLeft, text, color, clip_);
}

}  // namespace platform::look
