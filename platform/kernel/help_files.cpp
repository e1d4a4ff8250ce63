/*
 * Tries the directories in turn, settings directory first, and takes the file's text through
 * parseHelp and findTopic. Only an empty directory entry or a missing file moves the search on;
 * every other outcome ends it.
 */
#include "platform/kernel/help_files.h"

#include <string_view>
#include <vector>

#include "platform/kernel/profile_file.h"
#include "platform/runtime/session.h"

namespace platform::help {

namespace {

// The name is appended to a directory, so "sub/a.hlp" and ".." are refused, while "a..b" passes.
bool isPlainName(const char* fileName) {
    if (fileName == nullptr) return false;
    const std::string_view name = fileName;
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

}  // namespace

LookupResult findHelpTopic(const char* fileName, uint32_t context) {
    LookupResult result;
    // Leaves NoFile with an empty searched list.
    if (!isPlainName(fileName)) return result;
    std::vector<std::string> directories{Session::options().settingsDirectory};
    for (const std::string& directory : Session::options().dataDirectories) directories.push_back(directory);
    for (const std::string& directory : directories) {
        // An empty entry would turn the path into "/name", in the root directory.
        if (directory.empty()) continue;
        result.searched.push_back(directory);
        // Help files are read as settings files are: regular files of a sane size.
        const std::string path = directory + "/" + fileName;
        profile::SettingsText file = profile::readSettingsFile(path);
        if (file.outcome == profile::ReadOutcome::Missing) continue;
        // Set before the outcome is judged, so failures name their file too.
        result.path = path;
        if (file.outcome == profile::ReadOutcome::Unreadable) {
            result.outcome = Lookup::Unreadable;
            result.error = file.problem;
            return result;
        }
        ParseResult parsed = parseHelp(file.text);
        if (!parsed.document) {
            result.outcome = Lookup::Malformed;
            result.error = parsed.error;
            return result;
        }
        const Topic* topic = findTopic(*parsed.document, context);
        result.outcome = topic != nullptr ? Lookup::Found : Lookup::NoTopic;
        // Copied, because topic points into parsed, which ends with this pass.
        if (topic != nullptr) result.topic = *topic;
        return result;
    }
    return result;
}

}  // namespace platform::help
