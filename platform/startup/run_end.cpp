// The end of a run that cannot go on, for every layer below the start-up:
// the one place that gives each reason its exit status. It is a library of
// its own that everything using the backend seam links, so that the layers
// below need no other part of the start-up code.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/backend/run_end.h"
#include "platform/lock/link_protocol.h"

namespace platform {

void endRunEarly(EarlyEnd why, const std::string& message) {
    if (!message.empty()) std::fprintf(stderr, "sinkwell: %s\n", message.c_str());
    std::fflush(nullptr);
    // At once, without running the destructors of the program's state: the
    // run may end in the middle of anything, a modal loop or Xlib's handler
    // of a lost connection.
    switch (why) {
        case EarlyEnd::DisplayLost:
        case EarlyEnd::LockGone:
        case EarlyEnd::InputHeldElsewhere: _exit(lock::exitCode(lock::ExitStatus::NotLocked));
        case EarlyEnd::CannotCover:
        case EarlyEnd::OutputUnwritable: _exit(lock::exitCode(lock::ExitStatus::Refused));
        case EarlyEnd::TimeLimitReached: _exit(lock::exitCode(lock::ExitStatus::TimeLimitReached));
        case EarlyEnd::WindowTaken:
        case EarlyEnd::GivenBack: _exit(lock::exitCode(lock::ExitStatus::Finished));
        case EarlyEnd::PlatformMisused: break;
    }
    // A broken rule ends as a crash, which a guardian takes for one: the
    // screen stays locked and the saver starts again.
    std::abort();
}

void endChildNotStarted() {
    _exit(childNotStarted());
}

int childNotStarted() {
    return lock::exitCode(lock::ExitStatus::NotStarted);
}

}  // namespace platform
