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

}  // namespace testing_support
