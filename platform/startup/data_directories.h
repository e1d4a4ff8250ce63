// Where the program's installed files (the help file) are found: beside the
// executable's prefix (share/sinkwell), then in the prefix the build was
// configured for, then, for the program in its build tree only, the source's
// resources/.
#pragma once

#include <string>
#include <vector>

namespace platform {

std::vector<std::string> installedDataDirectories();

// The full path of the first of those directories' files called `name`;
// empty when none has one.
std::string findDataFile(const std::string& name);

}  // namespace platform
