// The string table of a module, as its definition holds it.
#pragma once

#include "platform/api/module.h"

namespace platform {

// The text of string `id`; nullptr when the module has no such string.
const char* moduleString(const MODULEDEFINITION& module, UINT id);

}  // namespace platform
