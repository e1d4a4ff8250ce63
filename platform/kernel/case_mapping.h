// The letter-case mapping of the Windows-1252 character set: the one mapping
// used by AnsiUpper, lstrcmpi and everything else that folds case.
#pragma once

#include <cstdint>

namespace platform {

uint8_t upperCase1252(uint8_t character);

}  // namespace platform
