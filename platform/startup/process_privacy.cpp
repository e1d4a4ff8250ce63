#include "platform/startup/process_privacy.h"

#include <string.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>

#include <cstddef>

#include "platform/kernel/locked_secret.h"

namespace platform {

namespace {

// The dialogs of the program keep their password buffers in their stack
// frames, nested a few modal loops deep below the task's start; this much
// of the stack below here holds them all.
constexpr size_t lockedStack = 256 * 1024;

// Grows the stack to the depth to be locked and locks it. Not inlined: its
// frame must lie below the caller's.
[[gnu::noinline]] void lockStackBelowHere() {
    volatile char depth[lockedStack];
    // Touched at its lowest byte, the stack grows over the whole depth. Its
    // pages are locked as they come into use: none is made before anything
    // is written to it, which would cost every start about 0.3 ms.
    depth[0] = 0;
    if (::mlock2(const_cast<char*>(depth), sizeof depth, MLOCK_ONFAULT) == 0) return;
    // A kernel that cannot lock on use: every page is made now, and locked.
    explicit_bzero(const_cast<char*>(depth), sizeof depth);
    lockInMemory(const_cast<char*>(depth), sizeof depth);
}

}  // namespace

void keepSecretsInProcess() {
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    lockStackBelowHere();
}

}  // namespace platform
