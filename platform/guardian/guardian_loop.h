// What every guardian does alike, whatever holds the lock: it runs the
// program in a child, one run after the other, and keeps what the runs
// latched; it tells the program's own end from a crash, starts a new run
// after a crash (over the locked screen, with the protection latched so
// far, so that it never refuses) and gives up after 5 crashes within 60 s;
// and it ends on SIGTERM, SIGINT and SIGHUP, giving the screen back, by the
// same signal.
//
// A guardian of one display derives from it and adds what holds the lock
// there: it says when the screen is locked, what it waits on beside the
// child, and what it does with the child's packets of its own.
#pragma once

#include <poll.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "platform/backend/protection_state.h"
#include "platform/guardian/child_run.h"
#include "platform/lock/link_protocol.h"

namespace platform::guardian {

class GuardianLoop {
  public:
    explicit GuardianLoop(char** argv);
    virtual ~GuardianLoop();
    GuardianLoop(const GuardianLoop&) = delete;
    GuardianLoop& operator=(const GuardianLoop&) = delete;

    // Starts the first run (or takes `first`, started already) and guards
    // until the saver ends: the status to end with; endingSignal() tells
    // whether a signal ended it.
    int run(std::unique_ptr<ChildRun> first = nullptr);
    int endingSignal() const { return endingSignal_; }

  protected:
    // The screen is locked: from now on a run that ends but by the saver's
    // own wake-up has crashed, and the next one goes on over the lock.
    virtual bool locked() const = 0;
    // Before the first run; the status to end with instead of running one.
    virtual std::optional<int> beforeFirstRun() { return std::nullopt; }
    // A new run is about to start.
    virtual void runStarting() {}
    // The first run has started: what the guardian prepares here does not
    // keep the program waiting.
    virtual void firstRunStarted() {}
    // The guardian's own work in a turn, before the child's packets are
    // read; the status to end with, or none to go on.
    virtual std::optional<int> beforeReports() { return std::nullopt; }
    // ... and after them.
    virtual void afterReports() {}
    // A packet of the child's other than Latched (Woke is marked first).
    virtual void report(const lock::Packet&) {}
    // What there is to wait on beside the signals and the child's link, and
    // how long to wait at most (-1 for no limit). False from nothingAtHand:
    // something is at hand already, and the turn starts at once.
    virtual void watch(std::vector<pollfd>&) {}
    virtual int idleTimeout() const { return -1; }
    virtual bool nothingAtHand() { return true; }
    // The program has not asked for the screen within a few seconds of its
    // first run's start: a check of its own hangs (a settings file on a
    // dead mount, a font configuration that never ends). Where the guardian
    // can lock by itself, it does so now, and the run gets the screen when
    // it asks, saying why first; the status to end with when the lock
    // cannot be taken.
    virtual std::optional<int> lockWithoutTheProgram() { return std::nullopt; }
    static void sayLockedWithoutTheProgram();
    // A run crashed; the lock holds it, and the next run starts after this.
    virtual void crashed() {}
    // No run is started again: the lock stays as it is until a signal.
    // Where nothing holds the screen without a run, the status to end
    // with instead.
    virtual std::optional<int> held() { return std::nullopt; }
    // A signal ends the guardian while `child` (null for none) runs: the
    // screen is to be given back. False when it stays locked after all.
    virtual bool giveBack(ChildRun*) { return true; }

    ChildRun* child() const { return child_.get(); }
    // The run ends here, killed when it still runs.
    void stopChild() { child_.reset(); }
    // Starts a run, or takes `started` as the run when it was started already.
    void startChild(std::unique_ptr<ChildRun> started = nullptr);
    bool holding() const { return holding_; }
    bool childWoke() const { return childWoke_; }
    // Waits at most `milliseconds` for the child to end; its wait status.
    std::optional<int> awaitChildEnd(int milliseconds);

  private:
    std::optional<int> childEnded(int status);
    void hold(const char* why);
    // Reads at most `most` of the child's packets.
    void readReports(size_t most);
    void waitForEvents();
    // How long to wait at most: the guardian's own limit, or the time left
    // before the screen is locked without the program.
    int timeout() const;
    // The status to end with when the lock, due now, cannot be taken.
    std::optional<int> lockWhenDue();

    char** argv_;
    // A guardian whose lock must outlive the child stops it in its own
    // destructor first.
    std::unique_ptr<ChildRun> child_;
    bool childWoke_ = false;
    bool holding_ = false;
    // The status to end with at the next turn.
    std::optional<int> endWith_;
    ProtectionState latched_;
    // A run has read its settings: what it latched is all there is to
    // latch. A run that hung before, over a screen the guardian locked
    // without it, may have latched nothing only because it read nothing.
    bool settingsRead_ = false;
    // When the screen is locked at the latest, asked for or not; none once
    // the program asked for it, it was locked, or that time has passed.
    std::optional<uint64_t> lockBy_;
    std::deque<uint64_t> crashes_;
    bool pollComplaintMade_ = false;
    int endingSignal_ = 0;
};

// Runs `guardian` to its end and gives its status; a guardian ended by a
// signal is destroyed first, and the process then ends by that signal.
// `first` is its first run, when that was started already.
int guardToTheEnd(std::unique_ptr<GuardianLoop> guardian, std::unique_ptr<ChildRun> first = nullptr);

}  // namespace platform::guardian
