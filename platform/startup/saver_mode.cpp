/*
 * Compares the whole line, so "/s " with a trailing blank does not match.
 */
#include "platform/startup/saver_mode.h"

namespace platform {

bool isSaverCommandLine(std::string_view words) {
    return words == "/s" || words == "/S" || words == "-s" || words == "-S" || words == "s" || words == "S";
}

}  // namespace platform
