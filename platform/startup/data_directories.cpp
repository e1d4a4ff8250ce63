#include "platform/startup/data_directories.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace platform {

namespace {

// The directory that holds the running executable; empty when unknown.
std::string executableDirectory() {
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return "";
    const std::string executable(path, static_cast<size_t>(length));
    const size_t slash = executable.rfind('/');
    return slash == std::string::npos ? "" : executable.substr(0, slash);
}

}  // namespace

std::vector<std::string> installedDataDirectories() {
    std::vector<std::string> directories;
    // An installed tree may have been moved as a whole: bin/ and share/ stay
    // side by side.
    const std::string bin = executableDirectory();
    if (!bin.empty()) directories.push_back(bin + "/../share/sinkwell");
    directories.push_back(SINKWELL_INSTALL_DATA_DIR);
    // Only the program in its build tree reads the source's files: an
    // installed one never picks up a checkout that happens to be there.
    char build[PATH_MAX];
    char running[PATH_MAX];
    if (!bin.empty() && ::realpath(SINKWELL_BUILD_TREE_DIR, build) != nullptr &&
        ::realpath(bin.c_str(), running) != nullptr && std::string(build) == running) {
        directories.push_back(SINKWELL_SOURCE_RESOURCES_DIR);
    }
    directories.erase(std::unique(directories.begin(), directories.end()), directories.end());
    return directories;
}

std::string findDataFile(const std::string& name) {
    for (const std::string& directory : installedDataDirectories()) {
        const std::string path = directory + "/" + name;
        char resolved[PATH_MAX];
        if (::access(path.c_str(), R_OK) == 0 && ::realpath(path.c_str(), resolved) != nullptr) return resolved;
    }
    return "";
}

}  // namespace platform
