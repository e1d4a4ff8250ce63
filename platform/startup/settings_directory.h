// Where the settings files live: the option, else $SINKWELL_SETTINGS_DIR,
// else $XDG_CONFIG_HOME/sinkwell, else ~/.config/sinkwell.
#pragma once

#include <string>

namespace platform {

std::string resolveSettingsDirectory(const std::string& fromOption);

}  // namespace platform
