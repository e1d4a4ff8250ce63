/*
 * Builds a command from the prefix variable's words, the program's resolved path and the original
 * arguments, and replaces the process by it. The start name is later checked against the same
 * /proc/self/exe path. Without SINKWELL_BENCH the functions do nothing or answer false.
 */
#include "platform/lock/bench_start.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace platform::lock {

#ifdef SINKWELL_BENCH

namespace {

// The program's own file, as the kernel (or a tool running it) names it.
std::string realProgramPath() {
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    // readlink writes no terminating zero, so its result gives the length; failure becomes an
    // empty path.
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

}  // namespace

bool startsThroughBenchPrefix() {
    const char* prefix = std::getenv(benchPrefixVariable);
    return prefix != nullptr && *prefix != '\0' && !realProgramPath().empty();
}

void startThroughBenchPrefix(char** argv) {
    if (!startsThroughBenchPrefix()) return;
    const char* prefix = std::getenv(benchPrefixVariable);
    const std::string program = realProgramPath();
    std::vector<std::string> words;
    std::istringstream split(prefix);
    for (std::string word; split >> word;) words.push_back(word);
    words.push_back(program);
    // argv[0] gives way to the real path: prefix "tool -q" and arguments {"x", "/s"} become tool,
    // -q, the path, /s.
    for (char** argument = argv + 1; *argument != nullptr; ++argument) words.emplace_back(*argument);
    std::vector<char*> command;
    // Pointers are taken only once `words` is complete, since its growth could move the strings.
    for (std::string& word : words) command.push_back(word.data());
    command.push_back(nullptr);
    ::execvp(command.front(), command.data());
}

bool isBenchStartName(const char* startName) {
    return startName != nullptr && realProgramPath() == startName;
}

#else

bool startsThroughBenchPrefix() {
    return false;
}

void startThroughBenchPrefix(char**) {}

bool isBenchStartName(const char*) {
    return false;
}

#endif

}  // namespace platform::lock
