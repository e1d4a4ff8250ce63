#include "platform/gdi/black_from_top.h"

#include <algorithm>

namespace platform {

BlackFromTop::BlackFromTop(Size size) : height_(size.height), depth_(static_cast<size_t>(std::max(0, size.width)), 0) {
    // A surface without rows has nothing to show.
    if (height_ <= 0) wholeColumns_ = static_cast<int>(depth_.size());
}

void BlackFromTop::setDepth(int x, int depth) {
    int& column = depth_[static_cast<size_t>(x)];
    wholeColumns_ += (depth >= height_ ? 1 : 0) - (column >= height_ ? 1 : 0);
    column = depth;
}

namespace {

// The part of `area` on columns that exist.
Rect onColumns(const Rect& area, int width) {
    return Rect{std::max(area.left, 0), area.top, std::min(area.right, width), area.bottom};
}

}  // namespace

void BlackFromTop::filled(const Rect& area, Color color) {
    if (color != 0) {
        overwritten(area);
        return;
    }
    const Rect part = onColumns(area, static_cast<int>(depth_.size()));
    if (part.empty()) return;
    // Black that starts within the known black, or right below it, lengthens it.
    for (int x = part.left; x < part.right; ++x) {
        if (part.top <= depth_[static_cast<size_t>(x)]) setDepth(x, std::max(depth_[static_cast<size_t>(x)], part.bottom));
    }
}

void BlackFromTop::overwritten(const Rect& area) {
    const Rect part = onColumns(area, static_cast<int>(depth_.size()));
    if (part.empty()) return;
    for (int x = part.left; x < part.right; ++x) {
        if (part.top < depth_[static_cast<size_t>(x)]) setDepth(x, part.top);
    }
}

void BlackFromTop::copiedWithin(const Rect& source, Point destination) {
    const int width = static_cast<int>(depth_.size());
    const Rect target = Rect::fromSize(destination, {source.width(), source.height()});
    const Rect part = onColumns(target, width);
    if (part.empty()) return;
    const int dx = destination.x - source.left;
    // The source as it was before the copy, which may overlap the target.
    std::vector<int> before;
    before.reserve(static_cast<size_t>(part.width()));
    for (int x = part.left; x < part.right; ++x) {
        const int from = x - dx;
        before.push_back(from >= 0 && from < width ? depth_[static_cast<size_t>(from)] : 0);
    }
    const int rows = target.height();
    for (int x = part.left; x < part.right; ++x) {
        // The copied rows of this column that were black: those from the
        // source's top down to the end of its known black.
        const int blackRows = std::clamp(before[static_cast<size_t>(x - part.left)] - source.top, 0, rows);
        const int depth = depth_[static_cast<size_t>(x)];
        if (target.top > depth) continue;  // written below the known black
        setDepth(x, blackRows == rows ? std::max(depth, target.bottom) : target.top + blackRows);
    }
}

}  // namespace platform
