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
    bool allBlack() const { return wholeColumns_ == static_cast<int>(depth_.size()); }

  private:
    void setDepth(int x, int depth);

    int height_;
    // For each pixel column, the number of rows from the top known to be black.
    std::vector<int> depth_;
    // The columns black all the way down.
    int wholeColumns_ = 0;
};

}  // namespace platform
