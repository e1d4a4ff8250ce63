/*
 * Zeroes a block with explicit_bzero, which the compiler may not drop as a dead store.
 */
#include <string.h>

#include "platform/api/memory.h"

void WipeMemory(LPVOID memory, UINT size) {
    if (memory != nullptr) explicit_bzero(memory, size);
}
