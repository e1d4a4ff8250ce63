/*
 * Works out the settings and cache directories as text, without creating or checking them. An
 * explicit option or SINKWELL_SETTINGS_DIR is used unchanged, even when relative; the other
 * sources get "/sinkwell" appended.
 */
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

// $variable/sinkwell, else ~/fallback/sinkwell.
std::string userDirectory(const char* variable, const char* fallback) {
    // XDG asks that a relative value be ignored.
    if (std::string base = environment(variable); !base.empty() && base[0] == '/') return base + "/sinkwell";
    std::string home = environment("HOME");
    if (home.empty()) {
        // The user database is asked only when HOME is unset or empty.
        if (const passwd* user = getpwuid(getuid()); user != nullptr && user->pw_dir != nullptr) home = user->pw_dir;
    }
    // With HOME=/home/u the settings go to /home/u/.config/sinkwell; with no home known, to
    // ./.config/sinkwell.
    return (home.empty() ? std::string(".") : home) + fallback + "/sinkwell";
}

}  // namespace

std::string resolveSettingsDirectory(const std::string& fromOption) {
    if (!fromOption.empty()) return fromOption;
    if (std::string dir = environment("SINKWELL_SETTINGS_DIR"); !dir.empty()) return dir;
    return userDirectory("XDG_CONFIG_HOME", "/.config");
}

std::string resolveCacheDirectory() {
    return userDirectory("XDG_CACHE_HOME", "/.cache");
}

}  // namespace platform
