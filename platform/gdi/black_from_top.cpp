#include "platform/gdi/black_from_top.h"

#include <algorithm>

namespace platform {

namespace {

// Splits past this many runs take memory; the saver's bands stay well below.
constexpr size_t expectedRuns = 256;

// The part of `area` on columns that exist.
Rect onColumns(const Rect& area, int width) {
    return Rect{std::max(area.left, 0), area.top, std::min(area.right, width), area.bottom};
}

}  // namespace

BlackFromTop::BlackFromTop(Size size) : width_(std::max(0, size.width)), height_(size.height) {
    runs_.reserve(std::min(expectedRuns, static_cast<size_t>(width_) + 1));
    runs_.push_back(Run{0, 0});
    // A surface without rows has nothing to show.
    if (height_ <= 0) wholeColumns_ = width_;
}

size_t BlackFromTop::runStartingAt(int x) {
    if (x >= width_) return runs_.size();
    // A slide's copy and fill touch the same band one after the other, so
    // the run found last comes first.
    if (lastFound_ < runs_.size() && runs_[lastFound_].left == x) return lastFound_;
    // The last run that starts at or before x.
    auto after = std::upper_bound(runs_.begin(), runs_.end(), x, [](int at, const Run& run) { return at < run.left; });
    size_t index = static_cast<size_t>(after - runs_.begin()) - 1;
    if (runs_[index].left != x) {
        runs_.insert(after, Run{x, runs_[index].depth});
        ++index;
    }
    lastFound_ = index;
    return index;
}

template <typename NewDepth>
void BlackFromTop::change(int left, int right, NewDepth newDepth) {
    if (left >= right) return;
    // The runs from the one starting at `left` on, the last one split at `right`.
    for (size_t i = runStartingAt(left); i < runs_.size() && runs_[i].left < right; ++i) {
        int end = i + 1 < runs_.size() ? runs_[i + 1].left : width_;
        if (end > right) {
            runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(i) + 1, Run{right, runs_[i].depth});
            end = right;
        }
        Run& run = runs_[i];
        const int depth = newDepth(run.depth);
        wholeColumns_ += (end - run.left) * ((depth >= height_ ? 1 : 0) - (run.depth >= height_ ? 1 : 0));
        run.depth = depth;
    }
}

int BlackFromTop::depthAt(int x) const {
    auto after = std::upper_bound(runs_.begin(), runs_.end(), x, [](int at, const Run& run) { return at < run.left; });
    return (after - 1)->depth;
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
    const Rect target = Rect::fromSize(destination, {source.width(), source.height()});
    const Rect part = onColumns(target, width_);
    if (part.empty()) return;
    const int rows = target.height();
    // A column's new depth from its own and the one its rows came from, as
    // that was before the copy.
    auto copied = [&](int depth, int sourceDepth) {
        // The copied rows of this column that were black: those from the
        // source's top down to the end of its known black.
        const int blackRows = std::clamp(sourceDepth - source.top, 0, rows);
        if (target.top > depth) return depth;  // written below the known black
        return blackRows == rows ? std::max(depth, target.bottom) : target.top + blackRows;
    };
    const int dx = destination.x - source.left;
    if (dx == 0) {
        // Straight down or up, as the saver's slides: each column from itself.
        change(part.left, part.right, [&copied](int depth) { return copied(depth, depth); });
        return;
    }
    // Sideways, the source may overlap the target: read it all first.
    std::vector<int> before;
    before.reserve(static_cast<size_t>(part.width()));
    for (int x = part.left; x < part.right; ++x) {
        const int from = x - dx;
        before.push_back(from >= 0 && from < width_ ? depthAt(from) : 0);
    }
    for (int x = part.left; x < part.right; ++x) {
        const int sourceDepth = before[static_cast<size_t>(x - part.left)];
        change(x, x + 1, [&](int depth) { return copied(depth, sourceDepth); });
    }
}

}  // namespace platform
