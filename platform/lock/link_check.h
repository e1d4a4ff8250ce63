// Whether the guardian link a saver finds in its environment is real. A
// program that starts "sinkwell /s" with SINKWELL_GUARDIAN_FD already set
// would otherwise make the saver run without a guardian, and a crash of it
// would then uncover the screen.
//
// The link is real when its descriptor is a socket of the link's kind whose
// peer is this process's parent, of the same user, and that parent runs
// this same program. The guardian is not dumpable, so to a process of an
// ordinary user its /proc/PID/exe cannot be read; what shows that the parent
// runs this program is how this process was started: the guardian forks and
// starts childProgramPath, the file its own process runs, and the kernel
// keeps the name a process was started by (AT_EXECFN). A forked copy of any
// other program that starts that name runs the other program again, never
// this one.
#pragma once

#include <string>

namespace platform::lock {

// What the guardian starts its child by.
inline constexpr const char* childProgramPath = "/proc/self/exe";

// Empty when `descriptorText` names a link from this process's guardian;
// else what is wrong with it, for a message.
std::string guardianLinkProblem(const char* descriptorText);

// A SINKWELL_GUARDIAN_FD that names no real link is said on stderr and
// removed from the environment, so that the saver starts a guardian of its
// own and nothing of the program talks to the descriptor.
void dropForgedGuardianLink();

}  // namespace platform::lock
