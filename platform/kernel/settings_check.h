// The check a saver run makes of its settings file before it shows anything:
// a file that exists but cannot be read could hide password protection, so
// the saver refuses to start rather than run unprotected.
#pragma once

#include <optional>
#include <string>

namespace platform::profile {

// Nothing when the settings file `fileName` in the session's settings
// directory is missing or a readable text file, whose protection then
// latches; else a message naming the file and the reason.
std::optional<std::string> settingsFileProblem(const std::string& fileName);

}  // namespace platform::profile
