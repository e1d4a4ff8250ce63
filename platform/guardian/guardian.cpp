#include "platform/guardian/guardian.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "platform/backend/monotonic_clock.h"
#include "platform/guardian/cover_window.h"
#include "platform/lock/link_check.h"
#include "platform/lock/link_protocol.h"
#include "platform/lock/sleep_lock.h"

namespace platform::guardian {

namespace {

constexpr int crashLimit = 5;
constexpr uint64_t crashWindow = 60000;  // milliseconds

// Written to by the SIGCHLD handler, so that poll() wakes when a child ends.
int childEndedPipe[2] = {-1, -1};

void onChildEnded(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] ssize_t written = ::write(childEndedPipe[1], &byte, 1);
    errno = saved;
}

// The descriptor `xss-lock --transfer-sleep-lock` hands the saver: the
// machine may not sleep while it is open. Children inherit it and close their
// copy once they have locked; the guardian closes its own once the screen is
// covered, by a child or by itself.
lock::SleepLock sleepLock;

// A running child and the descriptor on which it reports.
struct Child {
    pid_t pid = -1;
    int reports = -1;
};

Child startChild(char** argv) {
    Child child;
    int link[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, link) != 0) return child;
    child.pid = ::fork();
    if (child.pid == 0) {
        // The child's end stays open across exec, under a number it is told.
        const int end = ::dup(link[1]);
        ::setenv(lock::linkVariable, std::to_string(end).c_str(), 1);
        // The child knows its guardian by the name it was started by.
        ::execv(lock::childProgramPath, argv);
        std::fprintf(stderr, "sinkwell: cannot start the saver again (%s)\n", std::strerror(errno));
        _exit(lock::exitCode(lock::ExitStatus::NotStarted));
    }
    ::close(link[1]);
    child.reports = link[0];
    if (child.pid < 0) {
        ::close(child.reports);
        child.reports = -1;
    }
    return child;
}

// Acts on the child's reports: Grabbing when it is about to take the grabs,
// Covered once its window covers the screen.
void readReports(Child& child, CoverWindow& cover, ::Window& childWindow) {
    lock::Packet packet;
    lock::Received received;
    while ((received = lock::receivePacket(child.reports, packet)) == lock::Received::Packet) {
        if (packet.type == lock::PacketType::Grabbing) {
            cover.releaseGrabs();
        } else if (packet.type == lock::PacketType::Covered) {
            childWindow = packet.as<uint32_t>().value_or(None);
            cover.lower();
            sleepLock.release();
        }
    }
    if (received == lock::Received::Closed) {
        ::close(child.reports);
        child.reports = -1;
    }
}

// Waits for the child to end, serving its reports and the cover meanwhile.
int superviseUntilEnd(Child& child, CoverWindow& cover, ::Window& childWindow) {
    for (;;) {
        int status = 0;
        const pid_t ended = ::waitpid(child.pid, &status, WNOHANG);
        if (ended == child.pid) {
            if (child.reports >= 0) ::close(child.reports);
            return status;
        }
        pollfd watched[3] = {
            {childEndedPipe[0], POLLIN, 0}, {cover.connection(), POLLIN, 0}, {child.reports, POLLIN, 0}};
        const nfds_t count = child.reports >= 0 ? 3 : 2;
        if (::poll(watched, count, cover.up() ? 100 : -1) < 0 && errno != EINTR) return status;
        if ((watched[0].revents & POLLIN) != 0) {
            char drained[64];
            [[maybe_unused]] ssize_t ignored = ::read(childEndedPipe[0], drained, sizeof drained);
        }
        if (count == 3 && (watched[2].revents & (POLLIN | POLLHUP)) != 0) readReports(child, cover, childWindow);
        cover.keepUp();
    }
}

std::string describe(int status) {
    if (WIFSIGNALED(status)) {
        return std::string("was ended by signal ") + std::to_string(WTERMSIG(status)) + " (" +
               strsignal(WTERMSIG(status)) + ")";
    }
    if (WEXITSTATUS(status) == lock::exitCode(lock::ExitStatus::OutOfMemory)) return "ran out of memory";
    return "ended with status " + std::to_string(WEXITSTATUS(status)) + ", which the program never gives";
}

[[noreturn]] void holdTheScreen(CoverWindow& cover) {
    std::fprintf(stderr,
                 "sinkwell: the saver crashed %d times within a minute; it is not started again, and the screen "
                 "stays covered and locked\n",
                 crashLimit);
    for (;;) {
        pollfd connection{cover.connection(), POLLIN, 0};
        ::poll(&connection, 1, 100);
        cover.keepUp();
    }
}

}  // namespace

std::optional<int> guard(char** argv) {
    if (std::getenv(lock::linkVariable) != nullptr) return std::nullopt;
    CoverWindow cover;
    if (!cover.valid()) return std::nullopt;

    if (::pipe2(childEndedPipe, O_CLOEXEC | O_NONBLOCK) != 0) return std::nullopt;
    sleepLock = lock::SleepLock::fromEnvironment(lock::SleepLock::Inheritance::HandedToChildren);
    struct sigaction action {};
    action.sa_handler = onChildEnded;
    action.sa_flags = SA_RESTART | SA_NOCLDSTOP;
    sigaction(SIGCHLD, &action, nullptr);

    std::deque<uint64_t> crashes;
    for (;;) {
        Child child = startChild(argv);
        if (child.pid < 0) {
            std::fprintf(stderr, "sinkwell: cannot start the saver (%s)\n", std::strerror(errno));
            if (!cover.up()) return lock::exitCode(lock::ExitStatus::NotLocked);
            holdTheScreen(cover);
        }
        ::Window childWindow = None;
        const int status = superviseUntilEnd(child, cover, childWindow);
        if (WIFEXITED(status) && WEXITSTATUS(status) <= lock::exitCode(lock::ExitStatus::Refused)) {
            // The program's own end: a wake-up, bad input, a display gone.
            if (cover.up()) cover.lower();
            return WEXITSTATUS(status);
        }
        cover.raise(childWindow);
        sleepLock.release();
        const uint64_t time = platform::monotonicMilliseconds();
        crashes.push_back(time);
        while (!crashes.empty() && time - crashes.front() > crashWindow) crashes.pop_front();
        std::fprintf(stderr, "sinkwell: the saver's program %s; the screen stays locked\n", describe(status).c_str());
        if (static_cast<int>(crashes.size()) >= crashLimit) holdTheScreen(cover);
        std::fputs("sinkwell: starting the saver again\n", stderr);
    }
}

}  // namespace platform::guardian
