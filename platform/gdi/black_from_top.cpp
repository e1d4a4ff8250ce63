#include "platform/gdi/black_from_top.h"

#include <algorithm>

namespace platform {

namespace {

// The part of `area` on columns that exist.
Rect onColumns(const Rect& area, int width) {
    return Rect{std::max(area.left, 0), area.top, std::min(area.right, width), area.bottom};
}

// A column's depth after the rows of `source` were copied onto it from
// row `top` down, from its own depth and that of the column its rows came
// from, both as they were before the copy.
int depthAfterCopy(int depth, int sourceDepth, const Rect& source, int top) {
    if (top > depth) return depth;  // written below the known black
    // The copied rows that were black: from the source's top down to the end
    // of its known black.
    const int rows = source.height();
    const int blackRows = std::clamp(sourceDepth - source.top, 0, rows);
    return blackRows == rows ? std::max(depth, top + rows) : top + blackRows;
}

}  // namespace

BlackFromTop::BlackFromTop(Size size)
    : width_(std::max(0, size.width)),
      height_(size.height),
      // One more column than the surface has: the end of the last run is a
      // start, of nothing.
      runEnd_(static_cast<size_t>(width_) + 1, 0),
      depth_(static_cast<size_t>(width_) + 1, 0) {
    runEnd_[0] = width_;
    // A surface without rows has nothing to show.
    if (height_ <= 0) wholeColumns_ = width_;
}

int BlackFromTop::startOfRunAt(int x) const {
    // Runs are never joined again, so every column the drawing has started
    // a band at is found at once; only a new band edge looks back.
    while (runEnd_[static_cast<size_t>(x)] == 0) --x;
    return x;
}

int BlackFromTop::split(int x) {
    const auto start = static_cast<size_t>(startOfRunAt(x));
    const auto at = static_cast<size_t>(x);
    runEnd_[at] = runEnd_[start];
    depth_[at] = depth_[start];
    runEnd_[start] = x;
    return x;
}

template <typename NewDepth>
void BlackFromTop::change(int left, int right, NewDepth newDepth) {
    if (left >= right) return;
    runStartingAt(right);
    for (int x = runStartingAt(left); x < right;) {
        const auto at = static_cast<size_t>(x);
        const int end = runEnd_[at];
        const int before = depth_[at];
        const int depth = newDepth(before);
        wholeColumns_ += (end - x) * ((depth >= height_ ? 1 : 0) - (before >= height_ ? 1 : 0));
        depth_[at] = depth;
        x = end;
    }
}

void BlackFromTop::filled(const Rect& area, Color color) {
    if (color != 0) {
        overwritten(area);
        return;
    }
    const Rect part = onColumns(area, width_);
    if (part.empty()) return;
    // Black that starts within the known black, or right below it, lengthens it.
    change(part.left, part.right,
           [&part](int depth) { return part.top <= depth ? std::max(depth, part.bottom) : depth; });
}

void BlackFromTop::overwritten(const Rect& area) {
    const Rect part = onColumns(area, width_);
    if (part.empty()) return;
    change(part.left, part.right, [&part](int depth) { return std::min(depth, part.top); });
}

void BlackFromTop::copiedWithin(const Rect& source, Point destination) {
    const int left = std::max(destination.x, 0);
    const int right = std::min(destination.x + source.width(), width_);
    if (left >= right || source.empty()) return;
    if (destination.x != source.left) {
        copiedSideways(source, destination, left, right);
        return;
    }
    // Straight down or up, as the saver's slides: each column from itself.
    change(left, right, [&](int depth) { return depthAfterCopy(depth, depth, source, destination.y); });
}

void BlackFromTop::copiedSideways(const Rect& source, Point destination, int left, int right) {
    // The source may overlap the target: read it all first.
    const int dx = destination.x - source.left;
    std::vector<int> before;
    before.reserve(static_cast<size_t>(right - left));
    for (int x = left; x < right; ++x) {
        const int from = x - dx;
        before.push_back(from >= 0 && from < width_ ? depthAt(from) : 0);
    }
    for (int x = left; x < right; ++x) {
        const int sourceDepth = before[static_cast<size_t>(x - left)];
        change(x, x + 1, [&](int depth) { return depthAfterCopy(depth, sourceDepth, source, destination.y); });
    }
}

}  // namespace platform
