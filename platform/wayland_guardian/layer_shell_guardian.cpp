#include "platform/wayland_guardian/layer_shell_guardian.h"

#include <string.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/guardian/ending_signals.h"
#include "platform/guardian/guardian_loop.h"
#include "platform/lock/instance_lock.h"
#include "platform/lock/link_protocol.h"
#include "platform/wayland/layer_hold.h"
#include "platform/wayland/lock_path.h"

namespace platform::wayland_guardian {

namespace {

class LayerShellGuardian final : public guardian::GuardianLoop {
  public:
    LayerShellGuardian(char** argv, std::unique_ptr<wayland::LayerHold> hold)
        : GuardianLoop(argv), hold_(std::move(hold)) {}
    // The child goes before the surfaces it draws into; the keys held at the
    // end are let go of before the outputs are given back.
    ~LayerShellGuardian() override {
        stopChild();
        hold_->release();
    }

  private:
    bool locked() const override { return hold_->covered(); }
    void runStarting() override { hold_->runStarting(); }
    bool nothingAtHand() override { return !end_ && hold_->readyToWait(); }
    void watch(std::vector<pollfd>& watched) override { watched.push_back({hold_->descriptor(), POLLIN, 0}); }
    int idleTimeout() const override { return hold_->timeout(); }
    std::optional<int> beforeReports() override;
    void report(const lock::Packet& packet) override {
        if (child() == nullptr || child()->link() < 0) return;
        if (!hold_->report(packet, child()->link())) end_ = lock::exitCode(lock::ExitStatus::NotLocked);
    }
    void afterReports() override { relayInput(); }
    void crashed() override { hold_->childGone(); }
    // Taken as the program's request would take it; it gets the screen when it asks.
    std::optional<int> lockWithoutTheProgram() override {
        sayLockedWithoutTheProgram();
        if (hold_->cover()) return std::nullopt;
        return lock::exitCode(lock::ExitStatus::NotLocked);
    }
    // Covered, the outputs go black and stay locked; before that, the
    // inhibitor would keep the user from a desktop that no lock shows.
    std::optional<int> held() override {
        if (!hold_->covered()) return lock::exitCode(lock::ExitStatus::NotLocked);
        hold_->blackOut();
        return std::nullopt;
    }
    bool giveBack(guardian::ChildRun*) override {
        stopChild();
        hold_->release();
        return true;
    }
    void relayInput();

    std::unique_ptr<wayland::LayerHold> hold_;
    // The status to end with, decided in the middle of a turn.
    std::optional<int> end_;
};

std::optional<int> LayerShellGuardian::beforeReports() {
    if (end_) return end_;
    if (!hold_->dispatch()) {
        // Nothing of the lock is left to hold.
        std::fputs("sinkwell: the Wayland compositor went away\n", stderr);
        return lock::exitCode(lock::ExitStatus::NotLocked);
    }
    return std::nullopt;
}

void LayerShellGuardian::relayInput() {
    std::vector<InputEvent> events = hold_->takeInput();
    guardian::ChildRun* run = child();
    if (!holding() && run != nullptr && run->link() >= 0) {
        for (const InputEvent& event : events) lock::sendValue(run->link(), lock::PacketType::Input, event);
    }
    // The keys may be the password, typed.
    if (!events.empty()) explicit_bzero(events.data(), events.size() * sizeof(InputEvent));
}

}  // namespace

std::optional<int> guardLayerShell(char** argv, std::unique_ptr<wayland::WaylandConnection> connection) {
    lock::InstanceLock instance(wayland::instanceLockPath(connection->socketName()));
    if (instance.heldElsewhere()) {
        std::fputs("sinkwell: another saver runs on this display already; this one ends without covering the screen\n",
                   stderr);
        return lock::exitCode(lock::ExitStatus::Finished);
    }
    auto hold = std::make_unique<wayland::LayerHold>(std::move(connection));
    // The program reaches the compositor only through the guardian: its
    // children cannot connect to it by themselves.
    ::unsetenv("WAYLAND_DISPLAY");
    if (!guardian::EndingSignals::install()) return std::nullopt;
    return guardian::guardToTheEnd(std::make_unique<LayerShellGuardian>(argv, std::move(hold)));
}

}  // namespace platform::wayland_guardian
