/*
 * Installs a new-handler that prints a fixed message and exits at once instead of letting operator
 * new throw. The environment is read at installation, so the handler only has to test a flag.
 */
#include "platform/startup/out_of_memory.h"

#include <unistd.h>

#include <cstdlib>
#include <new>

#include "platform/lock/link_protocol.h"

namespace platform {

namespace {

bool guarded = false;

// Nothing here may allocate.
[[noreturn]] void outOfMemory() {
    static const char message[] = "sinkwell: out of memory\n";
    [[maybe_unused]] ssize_t written = ::write(STDERR_FILENO, message, sizeof message - 1);
    _exit(lock::exitCode(guarded ? lock::ExitStatus::OutOfMemory : lock::ExitStatus::Refused));
}

}  // namespace

void endRunsOutOfMemoryWithAMessage() {
    guarded = std::getenv(lock::linkVariable) != nullptr;
    std::set_new_handler(outOfMemory);
}

}  // namespace platform
