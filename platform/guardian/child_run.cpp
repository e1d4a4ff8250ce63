#include "platform/guardian/child_run.h"

#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/lock/bench_start.h"
#include "platform/lock/link_check.h"
#include "platform/lock/link_protocol.h"

namespace platform::guardian {

bool ChildRun::openLink(int ends[2]) {
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) == 0) return true;
    error_ = std::strerror(errno);
    return false;
}

bool ChildRun::tell(int end, const std::optional<ProtectionState>& resumed) {
    const bool told = resumed ? lock::sendValue(end, lock::PacketType::Resume, *resumed)
                              : lock::sendPacket(end, lock::PacketType::FirstRun);
    if (!told) error_ = "cannot write to the link";
    return told;
}

void ChildRun::keepGuardiansEnd(int ends[2]) {
    ::close(ends[1]);
    if (pid_ < 0) {
        error_ = std::strerror(errno);
        ::close(ends[0]);
        return;
    }
    link_ = ends[0];
}

std::unique_ptr<ChildRun> ChildRun::forkFirstRun() {
    std::unique_ptr<ChildRun> run(new ChildRun());
    int ends[2];
    if (!run->openLink(ends)) return run;
    // Nothing written so far may be written twice.
    std::fflush(nullptr);
    run->pid_ = ::fork();
    if (run->pid_ == 0) {
        ::close(ends[0]);
        // Under a number above the standard streams, which may be closed and
        // so have lent theirs to the link; kept from whatever the program
        // starts.
        const int end = ::fcntl(ends[1], F_DUPFD_CLOEXEC, 3);
        ::close(ends[1]);
        ::setenv(lock::linkVariable, std::to_string(end).c_str(), 1);
        run->pid_ = -1;
        return nullptr;
    }
    run->keepGuardiansEnd(ends);
    return run;
}

bool ChildRun::goOn() {
    return tell(link_, std::nullopt);
}

ChildRun::ChildRun(char** argv, const std::optional<ProtectionState>& resumed) {
    int ends[2];
    if (!openLink(ends)) return;
    // How the run starts is waiting on the link before the child reads it.
    if (!tell(ends[0], resumed)) {
        ::close(ends[0]);
        ::close(ends[1]);
        return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
        // The child's end stays open across exec, under a number it is told.
        const int end = ::dup(ends[1]);
        ::setenv(lock::linkVariable, std::to_string(end).c_str(), 1);
        // The child knows its guardian by the name it was started by.
        lock::startThroughBenchPrefix(argv);
        ::execv(lock::childProgramPath, argv);
        std::fprintf(stderr, "sinkwell: cannot start the saver (%s)\n", std::strerror(errno));
        _exit(lock::exitCode(lock::ExitStatus::NotStarted));
    }
    keepGuardiansEnd(ends);
}

ChildRun::~ChildRun() {
    // Killed before its link closes, a child that has not ended gets no
    // chance to say that its guardian went.
    if (pid_ > 0 && !ended()) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
    }
    closeLink();
}

void ChildRun::closeLink() {
    if (link_ >= 0) ::close(link_);
    link_ = -1;
}

std::optional<int> ChildRun::ended() {
    if (pid_ <= 0) return std::nullopt;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) != pid_) return std::nullopt;
    pid_ = -1;
    return status;
}

}  // namespace platform::guardian
