// Which runs are the saver's: the program takes "/s", "-s" or "s", in any
// letter case and nothing else on the line, for saver mode.
#pragma once

#include <string_view>

namespace platform {

bool isSaverCommandLine(std::string_view words);

}  // namespace platform
