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
    // Neighbouring columns of one depth: from `left` to the next run's left
    // (or the width). Drawing comes in bands of whole columns, as the saver
    // slides them, so a band costs one run however wide it is.
    struct Run {
        int left = 0;
        int depth = 0;  // rows from the top known to be black
    };
    // The index of the run that starts at column x (0 <= x < width), split
    // off the run it lay in; runs_.size() for x >= width.
    size_t runStartingAt(int x);
    // Gives the columns from `left` to `right` the depth newDepth(depth).
    template <typename NewDepth>
    void change(int left, int right, NewDepth newDepth);
    int depthAt(int x) const;

    int width_;
    int height_;
    std::vector<Run> runs_;
    // The run runStartingAt() found last.
    size_t lastFound_ = 0;
    // The columns black all the way down.
    int wholeColumns_ = 0;
};

}  // namespace platform
