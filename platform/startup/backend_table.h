// The table of backends: every backend the executable can run on, in the
// order in which they are tried when the command line names none.
#pragma once

#include <string>
#include <vector>

#include "platform/backend/backend_entry.h"

namespace platform {

const std::vector<const BackendEntry*>& backendTable();

// The entry named `name`; none for a name no backend has.
const BackendEntry* findBackend(const std::string& name);
// The entry whose own option `option` is; none for an option of the start-up's own.
const BackendEntry* backendOfOption(const std::string& option);

// The backends' names in alphabetical order, joined by `between` and, before
// the last, by `beforeLast`: "headless|x11", "headless or x11".
std::string backendNames(const std::string& between, const std::string& beforeLast);

}  // namespace platform
