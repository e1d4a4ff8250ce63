#include "platform/guardian/guardian_loop.h"

#include <signal.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "platform/backend/monotonic_clock.h"
#include "platform/guardian/ending_signals.h"

namespace platform::guardian {

namespace {

constexpr int crashLimit = 5;
constexpr uint64_t crashWindow = 60000;  // milliseconds
// How long a turn lasts while waiting cannot work: a poll that failed.
constexpr int idleTurn = 100;
// The most of the child's packets read in one turn: a child that floods its
// link keeps the guardian from the display's events no longer than that (a
// display server may drop a client that leaves them unread).
constexpr size_t reportsPerTurn = 64;
// How long the program's own checks at its start (its settings, its font)
// may keep the screen unlocked: a check that hangs must neither keep the
// machine from sleeping nor let it sleep unlocked once the system stops
// waiting for the lock (5 s by default). The checks take milliseconds, a
// second or so on a loaded machine or under valgrind: those only lock a
// little earlier, with the screen as it was, which is the saver's picture.
constexpr int checksPatience = 3000;  // milliseconds

std::string describe(int status) {
    if (WIFSIGNALED(status)) {
        return std::string("was ended by signal ") + std::to_string(WTERMSIG(status)) + " (" +
               strsignal(WTERMSIG(status)) + ")";
    }
    if (WEXITSTATUS(status) == lock::exitCode(lock::ExitStatus::OutOfMemory)) return "ran out of memory";
    return "ended with status " + std::to_string(WEXITSTATUS(status)) + " before the saver woke";
}

// The program's own end before anything locked the screen: a refusal, a
// display gone, or a saver that had nothing to do.
bool isProgramsOwnEnd(int status) {
    return WIFEXITED(status) && WEXITSTATUS(status) <= lock::exitCode(lock::ExitStatus::Refused);
}

}  // namespace

GuardianLoop::GuardianLoop(char** argv) : argv_(argv) {
    // The latched password stays out of swap, as the child's does.
    ::mlock(&latched_, sizeof latched_);
}

GuardianLoop::~GuardianLoop() {
    child_.reset();
    explicit_bzero(&latched_, sizeof latched_);
}

int GuardianLoop::run(std::unique_ptr<ChildRun> first) {
    if (std::optional<int> end = beforeFirstRun()) return *end;
    startChild(std::move(first));
    firstRunStarted();
    lockBy_ = monotonicMilliseconds() + checksPatience;
    for (;;) {
        if (endWith_) return *endWith_;
        waitForEvents();
        if ((endingSignal_ = EndingSignals::received()) != 0) {
            const bool givenBack = giveBack(child_.get());
            std::fprintf(stderr, "sinkwell: ended by signal %d (%s); %s\n", endingSignal_, strsignal(endingSignal_),
                         givenBack ? "the screen is given back" : "the screen stays locked");
            return 128 + endingSignal_;
        }
        if (std::optional<int> end = beforeReports()) return *end;
        if (child_ && child_->link() >= 0) readReports(reportsPerTurn);
        afterReports();
        if (std::optional<int> end = lockWhenDue()) return *end;
        if (!child_) continue;
        if (std::optional<int> status = child_->ended()) {
            // What the child said before it ended counts, all of it.
            if (child_->link() >= 0) readReports(SIZE_MAX);
            if (std::optional<int> end = childEnded(*status)) return *end;
        }
    }
}

void GuardianLoop::startChild(std::unique_ptr<ChildRun> started) {
    runStarting();
    childWoke_ = false;
    // A run started over the locked screen takes the protection latched so
    // far and never refuses. Where no run has read the settings yet, none
    // is latched for certain: the run reads them itself and checks that it
    // can lock, and a refusal then is one more end before the saver woke.
    std::optional<ProtectionState> resumed =
        locked() && settingsRead_ ? std::optional<ProtectionState>(latched_) : std::nullopt;
    child_ = started ? std::move(started) : std::make_unique<ChildRun>(argv_, resumed);
    // The copy holds the stored password; only latched_ keeps it.
    if (resumed) explicit_bzero(&*resumed, sizeof *resumed);
    if (child_->started()) return;
    std::fprintf(stderr, "sinkwell: cannot start the saver (%s)\n", child_->error().c_str());
    child_.reset();
    hold("the saver cannot be started");
}

std::optional<int> GuardianLoop::childEnded(int status) {
    child_.reset();
    if (!locked() && isProgramsOwnEnd(status)) return WEXITSTATUS(status);
    // Once the screen is locked only a saver that woke ends the lock.
    if (locked() && childWoke_ && WIFEXITED(status) && WEXITSTATUS(status) == 0) return 0;
    crashed();
    const uint64_t time = monotonicMilliseconds();
    crashes_.push_back(time);
    while (!crashes_.empty() && time - crashes_.front() > crashWindow) crashes_.pop_front();
    std::fprintf(stderr, "sinkwell: the saver's program %s%s\n", describe(status).c_str(),
                 locked() ? "; the screen stays locked" : "");
    if (static_cast<int>(crashes_.size()) >= crashLimit) {
        hold("the saver crashed 5 times within a minute");
        return std::nullopt;
    }
    std::fputs("sinkwell: starting the saver again\n", stderr);
    startChild();
    return std::nullopt;
}

void GuardianLoop::hold(const char* why) {
    holding_ = true;
    endWith_ = held();
    std::fprintf(stderr, "sinkwell: %s; it is not started again, and %s\n", why,
                 endWith_ ? "nothing locks the screen" : "the screen stays covered and locked");
}

void GuardianLoop::readReports(size_t most) {
    lock::Packet packet;
    lock::Received received = lock::Received::Nothing;
    for (size_t read = 0;
         read < most && (received = lock::receivePacket(child_->link(), packet)) == lock::Received::Packet; ++read) {
        if (packet.type == lock::PacketType::Latched) {
            if (std::optional<ProtectionState> state = packet.as<ProtectionState>()) {
                settingsRead_ = true;
                latched_ = *state;
                explicit_bzero(&*state, sizeof *state);
            }
            explicit_bzero(packet.payload.data(), packet.payload.size());
            continue;
        }
        // The saver ends: the exit that follows is no crash.
        if (packet.type == lock::PacketType::Woke) childWoke_ = true;
        // A run asks for the screen only once its settings and its font passed.
        // Asked for, the lock is the request's to take or refuse.
        if (packet.type == lock::PacketType::WantWindow || packet.type == lock::PacketType::Locked) {
            settingsRead_ = true;
            lockBy_.reset();
        }
        report(packet);
    }
    if (received == lock::Received::Closed) child_->closeLink();
}

std::optional<int> GuardianLoop::lockWhenDue() {
    if (!lockBy_) return std::nullopt;
    if (locked() || holding_) {
        lockBy_.reset();
        return std::nullopt;
    }
    if (monotonicMilliseconds() < *lockBy_) return std::nullopt;
    lockBy_.reset();
    return lockWithoutTheProgram();
}

void GuardianLoop::sayLockedWithoutTheProgram() {
    std::fprintf(stderr,
                 "sinkwell: the saver's program has not asked for the screen within %d s; the screen is locked "
                 "without waiting for it\n",
                 checksPatience / 1000);
}

int GuardianLoop::timeout() const {
    const int own = idleTimeout();
    if (!lockBy_) return own;
    const uint64_t time = monotonicMilliseconds();
    const int left = *lockBy_ > time ? static_cast<int>(*lockBy_ - time) : 0;
    return own < 0 ? left : std::min(own, left);
}

void GuardianLoop::waitForEvents() {
    if (!nothingAtHand()) return;
    const int link = child_ && child_->link() >= 0 ? child_->link() : -1;
    std::vector<pollfd> watched = {{EndingSignals::descriptor(), POLLIN, 0}, {link, POLLIN, 0}};
    watch(watched);
    // A child that ends wakes the poll through its signal.
    if (::poll(watched.data(), watched.size(), timeout()) < 0 && errno != EINTR) {
        // Nothing here may end the lock: the guardian goes on looking, a
        // turn at a time.
        if (!pollComplaintMade_) {
            pollComplaintMade_ = true;
            std::fprintf(stderr, "sinkwell: the guardian cannot wait for events (%s); the screen stays locked\n",
                         std::strerror(errno));
        }
        timespec pause{0, idleTurn * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
    EndingSignals::drain();
}

std::optional<int> GuardianLoop::awaitChildEnd(int milliseconds) {
    if (!child_) return std::nullopt;
    const uint64_t until = monotonicMilliseconds() + static_cast<uint64_t>(milliseconds);
    for (;;) {
        if (std::optional<int> status = child_->ended()) return status;
        const uint64_t time = monotonicMilliseconds();
        if (time >= until) return std::nullopt;
        // The child's end comes as SIGCHLD, which the signals' descriptor shows.
        pollfd signals{EndingSignals::descriptor(), POLLIN, 0};
        ::poll(&signals, 1, static_cast<int>(until - time));
        EndingSignals::drain();
    }
}

int guardToTheEnd(std::unique_ptr<GuardianLoop> guardian, std::unique_ptr<ChildRun> first) {
    const int status = guardian->run(std::move(first));
    const int signal = guardian->endingSignal();
    // The child, and whatever holds the lock, are gone before the process
    // ends as the signal would have ended it.
    guardian.reset();
    if (signal != 0) EndingSignals::endBy(signal);
    return status;
}

}  // namespace platform::guardian
