/*
 * Searches trace lines by how they begin; rfind with position 0 can match only at the start.
 */
#include "tests/support/trace_lines.h"

namespace testing_support {

std::vector<std::string> callsOf(const std::vector<std::string>& lines, const std::string& name) {
    std::vector<std::string> found;
    for (const std::string& line : lines) {
        // The bracket keeps a longer name with the same beginning from matching.
        if (line.rfind(name + "(", 0) == 0) found.push_back(line);
    }
    return found;
}

int findLine(const std::vector<std::string>& lines, const std::string& prefix, int from) {
    // A negative `from` searches from the first line.
    for (size_t i = static_cast<size_t>(from < 0 ? 0 : from); i < lines.size(); ++i) {
        if (lines[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace testing_support
