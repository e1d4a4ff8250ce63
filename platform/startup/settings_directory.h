// Where the settings files live: the option, else $SINKWELL_SETTINGS_DIR,
// else $XDG_CONFIG_HOME/sinkwell, else ~/.config/sinkwell.
#pragma once

#include <string>

namespace platform {

std::string resolveSettingsDirectory(const std::string& fromOption);

// Where the program keeps what it may lose at any time (what the last run
// found out, to save the next one the work): $XDG_CACHE_HOME/sinkwell, else
// ~/.cache/sinkwell.
std::string resolveCacheDirectory();

}  // namespace platform
