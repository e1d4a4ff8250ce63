// Looking things up in the lines of a call trace.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

// The lines that record calls of `name`: they start with "name(".
std::vector<std::string> callsOf(const std::vector<std::string>& lines, const std::string& name);
// The index of the first line at or after `from` that starts with `prefix`; -1 when none.
int findLine(const std::vector<std::string>& lines, const std::string& prefix, int from = 0);

}  // namespace testing_support
