// Memory helpers of this platform's own.
#pragma once

#include "platform/api/types.h"

// Clears size bytes in a way the compiler may not leave out, for buffers
// that held a secret.
void WipeMemory(LPVOID memory, UINT size);
