// Where the program's installed files (the help file) are found: beside the
// executable's prefix (share/sinkwell), then in the prefix the build was
// configured for, then the source's resources/, which is where a program run
// from its build tree finds them.
#pragma once

#include <string>
#include <vector>

namespace platform {

std::vector<std::string> installedDataDirectories();

// The full path of the first of those directories' files called `name`;
// empty when none has one.
std::string findDataFile(const std::string& name);

}  // namespace platform
