// The check a saver run makes of its settings file before it shows anything:
// a file that exists but cannot be read could hide password protection, so
// the saver refuses to start rather than run unprotected.
#pragma once

#include <optional>
#include <string>

namespace platform::profile {

// Nothing when "control.ini" in the session's settings directory is missing
// or a readable text file, whose protection then latches; else a message
// naming the file and the reason.
std::optional<std::string> settingsFileProblem();

}  // namespace platform::profile
