// What the screen must show after columns have sunk: each column's top
// `sunk` rows black, the picture moved down beneath them.
#pragma once

#include <string>
#include <vector>

#include "platform/backend/surface.h"

namespace testing_support {

// "" when the screen matches; otherwise where and how it first differs.
std::string sinkMismatch(const platform::Image& screen, const platform::Image& picture,
                         const std::vector<int>& sunkPerColumn, int columnWidth);

// "" when `shot` is `picture` sunk by whole slides of the 80 columns that a
// screen `shot.size` wide has, as many as its black tops show, at least
// `fewestSlides` of them in all, with something of the picture left in
// every column (a black screen would pass for any picture).
std::string sunkPictureFault(const platform::Image& shot, const platform::Image& picture, int fewestSlides);

}  // namespace testing_support
