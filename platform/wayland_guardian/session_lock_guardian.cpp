#include "platform/wayland_guardian/session_lock_guardian.h"

#include <sys/wait.h>

#include <cstdio>
#include <memory>

#include "platform/guardian/ending_signals.h"
#include "platform/guardian/guardian_loop.h"
#include "platform/lock/instance_lock.h"
#include "platform/lock/link_protocol.h"
#include "platform/wayland/lock_path.h"

namespace platform::wayland_guardian {

namespace {

// How long a child asked to give the session back may take: it lets go of
// the keys held first, a second at most.
constexpr int giveBackPatience = 3000;  // milliseconds

class SessionLockGuardian final : public guardian::GuardianLoop {
  public:
    using GuardianLoop::GuardianLoop;

  private:
    bool locked() const override { return locked_; }
    void report(const lock::Packet& packet) override {
        if (packet.type == lock::PacketType::Locked) locked_ = true;
        if (packet.type == lock::PacketType::LockEnded) locked_ = false;
    }
    bool giveBack(guardian::ChildRun* child) override;
    // The compositor keeps a lock it granted; before that, nothing would
    // lock the session while the guardian waited.
    std::optional<int> held() override {
        if (locked_) return std::nullopt;
        return lock::exitCode(lock::ExitStatus::NotLocked);
    }

    // The compositor locked the session for a child; it stays locked, for
    // the children after it too, until one of them gives it back or the
    // compositor ends the lock itself.
    bool locked_ = false;
};

bool SessionLockGuardian::giveBack(guardian::ChildRun* child) {
    // Only the child that holds the lock can give the session back.
    if (child == nullptr || child->link() < 0 || !lock::sendPacket(child->link(), lock::PacketType::GiveBack)) {
        return !locked_;
    }
    const std::optional<int> status = awaitChildEnd(giveBackPatience);
    if (status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) return true;
    if (!status) std::fputs("sinkwell: the saver did not give the session back in time\n", stderr);
    return !locked_;
}

}  // namespace

std::optional<int> guardSessionLock(char** argv, const std::string& socketName) {
    lock::InstanceLock instance(wayland::instanceLockPath(socketName));
    if (instance.heldElsewhere()) {
        std::fputs(lock::anotherSaverRuns, stderr);
        return lock::exitCode(lock::ExitStatus::Finished);
    }
    if (!guardian::EndingSignals::install()) return std::nullopt;
    return guardian::guardToTheEnd(std::make_unique<SessionLockGuardian>(argv));
}

}  // namespace platform::wayland_guardian
