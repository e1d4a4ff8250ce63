/*
 * Turns one read of the settings file into a refusal message or nothing, latching protection from
 * an acceptable text before wiping it.
 */
#include "platform/kernel/settings_check.h"

#include <string.h>

#include "platform/kernel/profile_file.h"
#include "platform/kernel/protection_latch.h"

namespace platform::profile {

std::optional<std::string> settingsFileProblem(const std::string& fileName) {
    std::optional<std::string> path = settingsFilePath(fileName.c_str());
    if (!path) return std::nullopt;
    SettingsText file = readSettingsFile(*path);
    std::optional<std::string> problem;
    // A missing file is no problem: it reaches the last branch, where latchAtStart ignores every
    // outcome but Read.
    if (file.outcome == ReadOutcome::Unreadable) {
        problem = file.problem;
    } else if (file.outcome == ReadOutcome::Read && file.text.find('\0') != std::string::npos) {
        problem = "not a text file (it holds a NUL byte)";
    } else {
        // From this read on, protection only tightens.
        latchAtStart(file);
    }
    // The text may hold the stored password, so it is wiped when refused too, but only after
    // latchAtStart has searched it.
    explicit_bzero(file.text.data(), file.text.size());
    if (!problem) return std::nullopt;
    return "cannot read the settings file " + *path + ": " + *problem +
           "; the saver does not start, since whether it must ask for a password cannot be known";
}

}  // namespace platform::profile
