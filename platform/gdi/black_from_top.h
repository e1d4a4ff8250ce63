// How far down from the top each pixel column of a surface is known to be
// black, kept from the drawing done on it alone: whether a picture has gone
// wholly black is then known without reading a pixel back (on X the pixels
// live in the server). What is known is what was painted black; a picture
// that was black from the start counts only once it is painted so.
#pragma once

#include <algorithm>
#include <vector>

#include "platform/backend/geometry.h"
#include "platform/backend/surface.h"

namespace platform {

class BlackFromTop {
  public:
    // A surface of `size` whose pixels are not known to be black.
    explicit BlackFromTop(Size size);

    // What the drawing calls did, in surface pixels, already clipped to it.
    // The saver's slides come here twice a tick: what they need is inline.
    [[gnu::always_inline]] void filled(const Rect& area, Color color) {
        if (color != 0) {
            overwritten(area);
            return;
        }
        const Rect part = onColumns(area);
        if (part.empty()) return;
        // Black that starts within the known black, or right below it, lengthens it.
        change(part.left, part.right,
               [&part](int depth) { return part.top <= depth ? std::max(depth, part.bottom) : depth; });
    }
    [[gnu::always_inline]] void copiedWithin(const Rect& source, Point destination) {
        if (source.empty()) return;
        if (destination.x != source.left) {
            copiedSideways(source, destination);
            return;
        }
        // Straight down or up, as the saver's slides: each column from itself.
        const Rect part = onColumns(Rect::fromSize(destination, {source.width(), source.height()}));
        // A slide's copy lands below the known black of its band, which is
        // one run: that changes nothing, as depthAfterCopy says, and is seen at once.
        if (part.left < part.right && runEnd_[static_cast<size_t>(part.left)] >= part.right &&
            destination.y > depth_[static_cast<size_t>(part.left)])
            return;
        change(part.left, part.right, [&](int depth) { return depthAfterCopy(depth, depth, source, destination.y); });
    }
    // Something not known to be black was drawn there.
    void overwritten(const Rect& area) {
        const Rect part = onColumns(area);
        if (part.empty()) return;
        change(part.left, part.right, [&part](int depth) { return std::min(depth, part.top); });
    }

    // Every pixel is known to be black.
    bool allBlack() const { return wholeColumns_ == width_; }

  private:
    int width_;
    int height_;
    // Neighbouring columns of one depth form a run. Drawing comes in bands of
    // whole columns, as the saver slides them, so a band costs one run however
    // wide it is, and a band that starts where one did before finds its run
    // at once: both tables are indexed by column.
    //
    // The column after the run that starts at x; 0 where no run starts.
    std::vector<int> runEnd_;
    // Rows from the top known to be black, of the run that starts at x.
    std::vector<int> depth_;

    // Makes x the first column of a run (0 <= x <= width), splitting the run
    // it lay in; x itself for convenience. Most bands start on a run.
    int runStartingAt(int x) { return x >= width_ || runEnd_[static_cast<size_t>(x)] != 0 ? x : split(x); }
    int split(int x);
    // Gives the columns from `left` to `right` the depth newDepth(depth);
    // nothing when left >= right.
    template <typename NewDepth>
    [[gnu::always_inline]] void change(int left, int right, NewDepth newDepth) {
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
    // The part of `area` on columns that exist.
    [[gnu::always_inline]] Rect onColumns(const Rect& area) const {
        return Rect{std::max(area.left, 0), area.top, std::min(area.right, width_), area.bottom};
    }
    // A column's depth after the rows of `source` were copied onto it from
    // row `top` down, from its own depth and that of the column its rows
    // came from, both as they were before the copy.
    static int depthAfterCopy(int depth, int sourceDepth, const Rect& source, int top) {
        if (top > depth) return depth;  // written below the known black
        // The copied rows that were black: from the source's top down to the
        // end of its known black.
        const int rows = source.height();
        const int blackRows = std::clamp(sourceDepth - source.top, 0, rows);
        return blackRows == rows ? std::max(depth, top + rows) : top + blackRows;
    }
    // The first column of the run that x lies in.
    int startOfRunAt(int x) const;
    int depthAt(int x) const { return depth_[static_cast<size_t>(startOfRunAt(x))]; }
    // copiedWithin() for a copy from other columns, onto columns left to right.
    void copiedSideways(const Rect& source, Point destination);

    // The columns black all the way down.
    int wholeColumns_ = 0;
};

}  // namespace platform
