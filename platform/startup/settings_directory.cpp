#include "platform/startup/settings_directory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace platform {

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

}  // namespace

std::string resolveSettingsDirectory(const std::string& fromOption) {
    if (!fromOption.empty()) return fromOption;
    if (std::string dir = environment("SINKWELL_SETTINGS_DIR"); !dir.empty()) return dir;
    // XDG asks that a relative value be ignored.
    if (std::string config = environment("XDG_CONFIG_HOME"); !config.empty() && config[0] == '/') {
        return config + "/sinkwell";
    }
    std::string home = environment("HOME");
    if (home.empty()) {
        if (const passwd* user = getpwuid(getuid()); user != nullptr && user->pw_dir != nullptr) home = user->pw_dir;
    }
    return (home.empty() ? std::string(".") : home) + "/.config/sinkwell";
}

}  // namespace platform
