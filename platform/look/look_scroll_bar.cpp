/*
 * Splits a vertical scroll bar into its parts, tells which part a click hits and paints the bar.
 * Drawing takes its rectangles from scrollBarParts, and a hit test given the same parts agrees
 * with what is on screen. No state is kept: position and maximum come in with each call. An empty
 * thumb stands for a bar that cannot be dragged or paged.
 */
#include "platform/look/look_scroll_bar.h"

#include <algorithm>

namespace platform::look {

namespace {

// A black outline with a raised face inside: white on the top and left, a
// line of shadow on the bottom and right.
void drawRaisedBox(const Canvas& canvas, const Rect& box) {
    const int u = canvas.unit();
    canvas.frame(box, windowFrame);
    const Rect face{box.left + u, box.top + u, box.right - u, box.bottom - u};
    if (face.empty()) return;
    canvas.fill(face, buttonFace);
    // The highlights stop one unit short so that the shadow lines own the top right and bottom
    // left corners.
    canvas.fill(Rect{face.left, face.top, face.right - u, face.top + u}, buttonHighlight);
    canvas.fill(Rect{face.left, face.top, face.left + u, face.bottom - u}, buttonHighlight);
    canvas.fill(Rect{face.left, face.bottom - u, face.right, face.bottom}, buttonShadow);
    canvas.fill(Rect{face.right - u, face.top, face.right, face.bottom}, buttonShadow);
}

enum class Pointing { Up, Down };

// A small filled triangle centred in the box: rows of 1, 3, 5 ... pixels,
// about a quarter of the box tall.
void drawArrow(const Canvas& canvas, const Rect& box, Pointing pointing, Color color) {
    // A box 16 pixels wide gets (16 - 1) / 4 = 3 rows, 1, 3 and 5 pixels wide; a tiny box still
    // gets one.
    const int rows = std::max(1, (box.width() - 1) / 4);
    const int centreX = box.left + (box.width() - 1) / 2;
    const int top = box.top + (box.height() - rows) / 2;
    for (int row = 0; row < rows; ++row) {
        // The row index is the half width for an upward arrow, and counts backwards for a downward
        // one, putting the point at the bottom.
        const int half = pointing == Pointing::Up ? row : rows - 1 - row;
        canvas.fill(Rect{centreX - half, top + row, centreX + half + 1, top + row + 1}, color);
    }
}

}  // namespace

ScrollBarParts scrollBarParts(const Rect& bar, int position, int maximum) {
    ScrollBarParts parts;
    // On a bar shorter than twice its width the arrow boxes shrink to half its height, so they do
    // not overlap.
    const int side = std::min(bar.width(), bar.height() / 2);
    parts.up = Rect{bar.left, bar.top, bar.right, bar.top + side};
    parts.down = Rect{bar.left, bar.bottom - side, bar.right, bar.bottom};
    parts.track = Rect{bar.left, parts.up.bottom, bar.right, parts.down.top};
    // The thumb's outline lies on the arrow boxes' at either end of its way.
    const int room = parts.track.height() + 2 - bar.width();
    if (maximum > 0 && room >= 0) {
        const int clamped = std::clamp(position, 0, maximum);
        // Adding half the maximum rounds to the nearest pixel. A bar 16 wide and 100 high from 0
        // has its track from 16 to 84 and a room of 54: position 5 of 10 puts the thumb's top at
        // 15 + 275 / 10 = 42.
        const int top = parts.track.top - 1 + (room * clamped + maximum / 2) / maximum;
        parts.thumb = Rect{bar.left, top, bar.right, top + bar.width()};
    }
    return parts;
}

// The arrows are tested before the thumb because at either end of its way the thumb overlaps their
// outline by a pixel.
ScrollRequest scrollRequestAt(const ScrollBarParts& parts, Point point) {
    if (parts.up.contains(point)) return ScrollRequest::LineUp;
    if (parts.down.contains(point)) return ScrollRequest::LineDown;
    if (!parts.track.contains(point) || parts.thumb.empty() || parts.thumb.contains(point)) return ScrollRequest::None;
    return point.y < parts.thumb.top ? ScrollRequest::PageUp : ScrollRequest::PageDown;
}

void drawVerticalScrollBar(const Canvas& canvas, const Rect& bar, int position, int maximum) {
    if (bar.width() < 3 || bar.height() < 6) return;
    const Canvas inside = canvas.within(bar);
    const ScrollBarParts parts = scrollBarParts(bar, position, maximum);
    inside.fill(parts.track, buttonFace);
    inside.frame(bar, windowFrame);
    const Color arrow = maximum > 0 ? windowText : grayText;
    drawRaisedBox(inside, parts.up);
    drawArrow(inside, parts.up, Pointing::Up, arrow);
    drawRaisedBox(inside, parts.down);
    drawArrow(inside, parts.down, Pointing::Down, arrow);
    // Drawn last, so that the thumb's outline covers the arrow boxes' edge where they share a row.
    if (!parts.thumb.empty()) drawRaisedBox(inside, parts.thumb);
}

}  // namespace platform::look
