/*
 * Signals become bytes in a pipe, so a loop that waits on descriptors wakes for them. The handler
 * keeps the first ending signal and writes a byte. Drain the pipe before asking what was received:
 * a signal noted between the two in the other order would lose its wake-up.
 */
#include "platform/guardian/ending_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace platform::guardian {

namespace {

int wakeUp[2] = {-1, -1};
volatile sig_atomic_t ending = 0;

void onSignal(int signal) {
    const int saved = errno;
    if (signal != SIGCHLD && ending == 0) ending = signal;
    const char byte = 1;
    [[maybe_unused]] ssize_t written = ::write(wakeUp[1], &byte, 1);
    // The interrupted code may be about to read errno, which write() can change.
    errno = saved;
}

constexpr int endingSignals[] = {SIGTERM, SIGINT, SIGHUP};

}  // namespace

bool EndingSignals::install() {
    // Non-blocking, so a full pipe cannot stall the handler and drain() stops once it is empty.
    if (::pipe2(wakeUp, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_NOCLDSTOP;
    if (sigaction(SIGCHLD, &action, nullptr) != 0) return false;
    for (int signal : endingSignals) {
        if (sigaction(signal, &action, nullptr) != 0) return false;
    }
    return true;
}

int EndingSignals::descriptor() {
    return wakeUp[0];
}

void EndingSignals::drain() {
    char drained[64];
    while (::read(wakeUp[0], drained, sizeof drained) > 0) {
    }
}

int EndingSignals::received() {
    return ending;
}

void EndingSignals::endBy(int signal) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    // Reached only if the raised signal did not end the process; SIGTERM (15) then gives 143.
    _exit(128 + signal);
}

}  // namespace platform::guardian
