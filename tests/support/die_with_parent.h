// For a child a test has just forked: it dies with the test process, even
// when that is killed outright (a crash, or the runner's timeout) and runs no
// destructor, so no test leaves a process behind.
#pragma once

#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <unistd.h>

namespace testing_support {

// Call in the child right after fork, with the pid the parent had before it;
// uses only calls that are safe between fork and exec.
inline void dieWithParent(pid_t parent) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent may have died before the request was made.
    if (getppid() != parent) _exit(127);
}

}  // namespace testing_support
