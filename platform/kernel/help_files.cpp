#include "platform/kernel/help_files.h"

#include <sys/stat.h>

#include <optional>
#include <string_view>
#include <vector>

#include "platform/kernel/profile_file.h"
#include "platform/runtime/session.h"

namespace platform::help {

namespace {

bool isPlainName(const char* fileName) {
    if (fileName == nullptr) return false;
    const std::string_view name = fileName;
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

std::optional<std::string> firstExisting(const std::string& name) {
    std::vector<std::string> directories{Session::options().settingsDirectory};
    for (const std::string& directory : Session::options().dataDirectories) directories.push_back(directory);
    for (const std::string& directory : directories) {
        if (directory.empty()) continue;
        const std::string path = directory + "/" + name;
        struct stat status;
        if (::stat(path.c_str(), &status) == 0) return path;
    }
    return std::nullopt;
}

}  // namespace

LookupResult findHelpTopic(const char* fileName, uint32_t context) {
    LookupResult result;
    if (!isPlainName(fileName)) return result;
    std::optional<std::string> path = firstExisting(fileName);
    if (!path) return result;
    result.path = *path;
    // Help files are read as settings files are: regular files of a sane size.
    std::optional<std::string> text = profile::readSettingsFile(*path);
    if (!text) {
        result.outcome = Lookup::Unreadable;
        return result;
    }
    ParseResult parsed = parseHelp(*text);
    if (!parsed.document) {
        result.outcome = Lookup::Malformed;
        result.error = parsed.error;
        return result;
    }
    const Topic* topic = findTopic(*parsed.document, context);
    if (topic == nullptr) {
        result.outcome = Lookup::NoTopic;
        return result;
    }
    result.outcome = Lookup::Found;
    result.topic = *topic;
    return result;
}

}  // namespace platform::help
