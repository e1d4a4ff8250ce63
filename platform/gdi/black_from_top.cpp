#include "platform/gdi/black_from_top.h"

#include <algorithm>

namespace platform {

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

void BlackFromTop::copiedSideways(const Rect& source, Point destination) {
    const int left = std::max(destination.x, 0);
    const int right = std::min(destination.x + source.width(), width_);
    if (left >= right) return;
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
