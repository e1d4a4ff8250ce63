// How far down from the top each pixel column of a surface is known to be
// black, kept from the drawing done on it alone: whether a picture has gone
// wholly black is then known without reading a pixel back (on X the pixels
// live in the server). What is known is what was painted black; a picture
// that was black from the start counts only once it is painted so.
#pragma once

#include <vector>

#include "platform/backend/geometry.h"
#include "platform/backend/surface.h"

namespace platform {

class BlackFromTop {
  public:
    // A surface of `size` whose pixels are not known to be black.
    explicit BlackFromTop(Size size);

    // What the drawing calls did, in surface pixels, already clipped to it.
    void filled(const Rect& area, Color color);
    void copiedWithin(const Rect& source, Point destination);
    // Something not known to be black was drawn there.
    void overwritten(const Rect& area);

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
    // Gives the columns from `left` to `right` the depth newDepth(depth).
    template <typename NewDepth>
    void change(int left, int right, NewDepth newDepth);
    // The first column of the run that x lies in.
    int startOfRunAt(int x) const;
    int depthAt(int x) const { return depth_[static_cast<size_t>(startOfRunAt(x))]; }
    // copiedWithin() for a copy from other columns, onto columns left to right.
    void copiedSideways(const Rect& source, Point destination, int left, int right);

    // The columns black all the way down.
    int wholeColumns_ = 0;
};

}  // namespace platform
