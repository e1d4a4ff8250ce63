/*
 * Flushes the X connection, forks, runs the helper in the child and blocks the caller until that
 * child ends. The outcome is read from the child's exit status alone: zero is silent, and anything
 * else becomes a line on stderr, after which the caller carries on.
 */
#include "platform/x11/image_loader.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/backend/run_end.h"

namespace platform::x11 {

namespace {

constexpr const char* helper = "xscreensaver-getimage";
constexpr const char* debianHelper = "/usr/libexec/xscreensaver/xscreensaver-getimage";

}  // namespace

void loadImageOnto(Display* display, ::Window window) {
    // The helper is another client: the window must exist for it now.
    XSync(display, False);
    // The window goes to the helper as hexadecimal text. With a 64-bit long, "0x", 16 digits and
    // the terminator take 19 bytes.
    char id[24];
    std::snprintf(id, sizeof id, "0x%lx", static_cast<unsigned long>(window));
    const pid_t child = ::fork();
    if (child < 0) {
        std::fprintf(stderr, "sinkwell: cannot start %s (%s); the saver sinks what its window shows\n", helper,
                     std::strerror(errno));
        return;
    }
    if (child == 0) {
        // Ended with the hack, which xscreensaver may end at any moment.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // An exec call returns only when it fails, so the second path is tried only after the PATH
        // search, and the line after both runs only when neither started.
        char* const arguments[] = {const_cast<char*>(helper), id, nullptr};
        ::execvp(helper, arguments);
        ::execv(debianHelper, arguments);
        endChildNotStarted();
    }
    int status = 0;
    // A signal may interrupt the wait. Without the retry the status would still be 0, which reads
    // as success.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
    if (WIFEXITED(status) && WEXITSTATUS(status) == childNotStarted()) {
        std::fprintf(stderr,
                     "sinkwell: %s is not installed (Debian's package xscreensaver has it); the saver sinks "
                     "what its window shows\n",
                     helper);
    } else {
        std::fprintf(stderr, "sinkwell: %s failed; the saver sinks what its window shows\n", helper);
    }
}

}  // namespace platform::x11
