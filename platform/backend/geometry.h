// Points, sizes and rectangles of the platform's own code, in pixels.
#pragma once

#include <algorithm>

namespace platform {

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

// Half-open: covers left <= x < right, top <= y < bottom.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    static Rect fromSize(Point origin, Size size) {
        return Rect{origin.x, origin.y, origin.x + size.width, origin.y + size.height};
    }
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool empty() const { return right <= left || bottom <= top; }
    bool contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    bool containsRect(const Rect& other) const {
        return other.left >= left && other.right <= right && other.top >= top && other.bottom <= bottom;
    }
    Rect intersect(const Rect& other) const {
        Rect result{std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                    std::min(bottom, other.bottom)};
        return result.empty() ? Rect{} : result;
    }
    Rect unite(const Rect& other) const {
        if (empty()) return other;
        if (other.empty()) return *this;
        return Rect{std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
                    std::max(bottom, other.bottom)};
    }
    Rect offset(int dx, int dy) const { return Rect{left + dx, top + dy, right + dx, bottom + dy}; }
    bool operator==(const Rect&) const = default;
};

// Clips a copy of `source` (to land with its top-left at `destination`)
// against the source's and the destination's bounds, moving both so that
// each copied pixel keeps its place; false when nothing is left.
inline bool clipCopy(Rect& source, Point& destination, const Rect& sourceBounds, const Rect& destinationBounds) {
    Rect clipped = source.intersect(sourceBounds);
    destination.x += clipped.left - source.left;
    destination.y += clipped.top - source.top;
    source = clipped;
    Rect target = Rect::fromSize(destination, {source.width(), source.height()});
    Rect visible = target.intersect(destinationBounds);
    if (visible.empty() || source.empty()) return false;
    source.left += visible.left - target.left;
    source.top += visible.top - target.top;
    source.right = source.left + visible.width();
    source.bottom = source.top + visible.height();
    destination = Point{visible.left, visible.top};
    return true;
}

}  // namespace platform
