// The saver on a compositor that offers the session lock (the tests' own,
// tests/e2e/compositor): it asks for the lock and draws nothing before the
// compositor has locked the session, puts a surface on every output, and
// gives the session back only once the saver has ended the program's way.
// Killed, it leaves the session locked for the next locker; its guardian
// then starts a new run by itself, and a signal to the guardian has the run
// give the session back.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>

#include "child_process.h"
#include "lock_compositor_session.h"
#include "tests/support/stored_password.h"
#include "x_test_display.h"

namespace {

using namespace std::chrono_literals;
using e2e::eventually;
using e2e::readFile;
using e2e::ShownPicture;

bool contains(const ShownPicture& picture, uint32_t color) {
    return std::find(picture.pixels.begin(), picture.pixels.end(), color) != picture.pixels.end();
}

bool allBlack(const ShownPicture& picture) {
    return std::all_of(picture.pixels.begin(), picture.pixels.end(), [](uint32_t pixel) { return pixel == 0; });
}

class e2eSessionLock : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(mkdir(scratch_.file("settings").c_str(), 0700), 0); }

    void startCompositor(const std::vector<std::string>& outputs = {"ONE:640x480", "TWO:320x240"}) {
        compositor_ = std::make_unique<e2e::LockCompositor>(scratch_, outputs);
        ASSERT_EQ(compositor_->failure(), "");
    }

    std::unique_ptr<e2e::ChildProcess> startSaver(const std::string& log = "saver.log") {
        return compositor_->start({SINKWELL_BINARY, "--backend=wayland", "--settings-dir=" + scratch_.file("settings"), "/s"},
                                  log);
    }

    // Waits until the lock surface on `output` shows a picture that `test` accepts.
    bool shows(const std::string& output, const std::function<bool(const ShownPicture&)>& test) {
        return eventually(
            [&] {
                std::optional<ShownPicture> picture = compositor_->shown(output);
                return picture && test(*picture);
            },
            e2e::watchdog);
    }
    // The enter-password dialog's white face on the black the saver sinks
    // here (this compositor takes no screen copies).
    bool dialogShown() {
        return shows("ONE", [](const ShownPicture& picture) { return contains(picture, 0xFFFFFF); });
    }
    bool invalidBoxShown() {
        return shows("ONE", [](const ShownPicture& picture) { return contains(picture, 0xFF0000); });
    }

    void expectLockedOnEveryOutput() {
        EXPECT_TRUE(eventually([&] { return compositor_->lockState() == "locked"; }, e2e::watchdog))
            << compositor_->command("state") << "\n"
            << saverOutput();
        EXPECT_TRUE(shows("ONE", [](const ShownPicture& picture) { return picture.width == 640 && picture.height == 480; }))
            << compositor_->command("surface ONE");
        EXPECT_TRUE(shows("TWO", [](const ShownPicture& picture) {
            return picture.width == 320 && picture.height == 240 && allBlack(picture);
        })) << compositor_->command("surface TWO");
    }

    void unlockWith(const std::string& password) {
        ASSERT_EQ(compositor_->command("key space"), "ok");
        ASSERT_TRUE(dialogShown()) << saverOutput();
        ASSERT_EQ(compositor_->command("type " + password), "ok");
        ASSERT_EQ(compositor_->command("key Return"), "ok");
    }

    std::string saverOutput(const std::string& log = "saver.log") { return readFile(scratch_.file(log)); }

    // The guardian's child once it is another than `before` and has locked
    // the session again.
    std::optional<pid_t> newChildLocks(pid_t guardian, std::optional<pid_t> before) {
        std::optional<pid_t> child;
        eventually(
            [&] {
                child = e2e::childOf(guardian);
                return child && child != before && compositor_->lockState() == "locked";
            },
            e2e::watchdog);
        if (child == before) return std::nullopt;
        return child;
    }

    // Kills the guardian's child: the session stays locked, with no one's
    // picture on it, until the guardian's next child locks it again.
    pid_t killTheChild(pid_t guardian) {
        const std::optional<pid_t> child = e2e::childOf(guardian);
        EXPECT_TRUE(child.has_value()) << "the saver runs in no child of its own\n" << saverOutput();
        if (!child) return -1;
        EXPECT_EQ(kill(*child, SIGKILL), 0);
        EXPECT_TRUE(eventually([&] { return kill(*child, 0) != 0 && errno == ESRCH; }, e2e::watchdog));
        // The next run may have asked for the lock, or have it, already.
        const std::string state = compositor_->command("state");
        EXPECT_TRUE(state == "abandoned early-commits=0 unlocks=0" || state == "pending early-commits=0 unlocks=0" ||
                    state == "locked early-commits=0 unlocks=0")
            << state;
        return *child;
    }

    testing_support::TemporaryDirectory scratch_;
    std::unique_ptr<e2e::LockCompositor> compositor_;
};

TEST_F(e2eSessionLock, DrawsOnlyOnceLockedCoversEveryOutputAndUnlocksOnlyOnTheRightPassword) {
    scratch_.write("settings/control.ini", testing_support::protectedSettings("sinkwell"));
    startCompositor();
    // The compositor keeps the saver waiting for `locked`.
    ASSERT_EQ(compositor_->command("hold"), "ok");
    std::unique_ptr<e2e::ChildProcess> saver = startSaver();
    ASSERT_TRUE(eventually([&] { return compositor_->lockState() == "pending"; }, e2e::watchdog)) << saverOutput();
    // Some ticks' time: nothing shows meanwhile.
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(compositor_->command("surface ONE"), "none");
    EXPECT_EQ(compositor_->command("state"), "pending early-commits=0 unlocks=0");
    EXPECT_TRUE(saver->running()) << saverOutput();

    ASSERT_EQ(compositor_->command("grant"), "ok");
    expectLockedOnEveryOutput();

    unlockWith("not it");
    EXPECT_TRUE(invalidBoxShown()) << saverOutput();
    EXPECT_EQ(compositor_->lockState(), "locked");
    EXPECT_TRUE(saver->running());

    ASSERT_EQ(compositor_->command("key Return"), "ok");
    unlockWith("SinkWell");
    EXPECT_EQ(saver->waitForExit(e2e::watchdog), 0) << saverOutput();
    EXPECT_EQ(compositor_->command("state"), "unlocked early-commits=0 unlocks=1");
}

// Without protection any wake-up gives the session back: a key, or the
// pointer moved further than the saver lets it go.
struct WakeCase {
    const char* name;
    std::vector<std::string> commands;
};

// The case shows by its name in the test list, not by its bytes, which hold
// addresses that differ from run to run.
void PrintTo(const WakeCase& wake, std::ostream* out) {
    *out << wake.name;
}


class e2eSessionLockWake : public e2eSessionLock, public ::testing::WithParamInterface<WakeCase> {};

TEST_P(e2eSessionLockWake, UnlocksWithoutProtection) {
    startCompositor();
    std::unique_ptr<e2e::ChildProcess> saver = startSaver();
    expectLockedOnEveryOutput();
    // Again until the saver ends: motion that comes in one go counts as one move.
    EXPECT_TRUE(eventually(
        [&] {
            for (const std::string& command : GetParam().commands) {
                if (!saver->running()) return true;
                compositor_->command(command);
            }
            return !saver->running();
        },
        e2e::watchdog, 100ms));
    EXPECT_EQ(saver->waitForExit(0s), 0) << saverOutput();
    EXPECT_EQ(compositor_->command("state"), "unlocked early-commits=0 unlocks=1");
}

INSTANTIATE_TEST_SUITE_P(Inputs, e2eSessionLockWake,
                         ::testing::Values(WakeCase{"Key", {"key a"}},
                                           WakeCase{"PointerOnTheOtherOutput", {"move TWO 10 10", "move TWO 30 30"}}),
                         [](const ::testing::TestParamInfo<WakeCase>& info) { return std::string(info.param.name); });

TEST_F(e2eSessionLock, AKilledSaverLeavesTheSessionLockedForTheNextOne) {
    scratch_.write("settings/control.ini", testing_support::protectedSettings("sinkwell"));
    startCompositor();
    std::unique_ptr<e2e::ChildProcess> saver = startSaver();
    expectLockedOnEveryOutput();
    saver->stop(SIGKILL);
    EXPECT_TRUE(eventually([&] { return compositor_->lockState() == "abandoned"; }, e2e::watchdog))
        << compositor_->command("state");
    // Keys typed now reach no one, and the session stays locked.
    ASSERT_EQ(compositor_->command("type sinkwell"), "ok");
    EXPECT_EQ(compositor_->lockState(), "abandoned");

    std::unique_ptr<e2e::ChildProcess> next = startSaver("next.log");
    expectLockedOnEveryOutput();
    unlockWith("sinkwell");
    EXPECT_EQ(next->waitForExit(e2e::watchdog), 0) << saverOutput("next.log");
    EXPECT_EQ(compositor_->command("state"), "unlocked early-commits=0 unlocks=1");
}

TEST_F(e2eSessionLock, ASecondLockerIsRefusedAndTheFirstKeepsTheLock) {
    startCompositor();
    std::unique_ptr<e2e::ChildProcess> first = startSaver();
    expectLockedOnEveryOutput();
    // Another locker of the session, not another saver: a runtime folder of
    // its own, so the saver's one-per-session lock does not stop it first.
    testing_support::TemporaryDirectory elsewhere;
    e2e::ChildOptions options;
    options.environment["WAYLAND_DISPLAY"] = scratch_.file("wayland-lock-test");
    options.environment["XDG_RUNTIME_DIR"] = elsewhere.path();
    options.environment["DISPLAY"] = std::nullopt;
    options.outputFile = scratch_.file("second.log");
    const std::optional<int> status = e2e::runToEnd(
        {SINKWELL_BINARY, "--backend=wayland", "--settings-dir=" + scratch_.file("settings"), "/s"}, options, 10s);
    EXPECT_EQ(status, 1) << saverOutput("second.log");
    EXPECT_NE(saverOutput("second.log").find("another program has locked the Wayland session"), std::string::npos)
        << saverOutput("second.log");
    EXPECT_TRUE(first->running());
    EXPECT_EQ(compositor_->lockState(), "locked");
}

// One saver per session, held by its guardian across its runs: a second
// one ends at once, with 0, and asks for no lock.
TEST_F(e2eSessionLock, ASecondSaverEndsWithoutAskingForTheLock) {
    startCompositor();
    std::unique_ptr<e2e::ChildProcess> first = startSaver();
    expectLockedOnEveryOutput();
    const pid_t killed = killTheChild(first->pid());
    ASSERT_TRUE(newChildLocks(first->pid(), killed)) << saverOutput();
    std::unique_ptr<e2e::ChildProcess> second = startSaver("second.log");
    EXPECT_EQ(second->waitForExit(e2e::watchdog), 0) << saverOutput("second.log");
    EXPECT_NE(saverOutput("second.log").find("another saver runs on this display already"), std::string::npos)
        << saverOutput("second.log");
    EXPECT_TRUE(first->running());
    EXPECT_EQ(compositor_->command("state"), "locked early-commits=0 unlocks=0");
}

TEST_F(e2eSessionLock, ALockTheCompositorEndsEndsTheSaverAsNotLocked) {
    startCompositor();
    std::unique_ptr<e2e::ChildProcess> saver = startSaver();
    expectLockedOnEveryOutput();
    ASSERT_EQ(compositor_->command("revoke"), "ok");
    EXPECT_EQ(saver->waitForExit(e2e::watchdog), 1) << saverOutput();
    EXPECT_NE(saverOutput().find("the Wayland compositor ended the session lock"), std::string::npos) << saverOutput();
}

TEST_F(e2eSessionLock, AnOutputAddedWhileLockedGetsALockSurfaceAtOnce) {
    startCompositor();
    std::unique_ptr<e2e::ChildProcess> saver = startSaver();
    expectLockedOnEveryOutput();
    ASSERT_EQ(compositor_->command("output THREE 200x100"), "ok");
    EXPECT_TRUE(shows("THREE", [](const ShownPicture& picture) {
        return picture.width == 200 && picture.height == 100 && allBlack(picture);
    })) << compositor_->command("surface THREE");
    EXPECT_TRUE(saver->running()) << saverOutput();
}

// The guardian starts a new run after the child is killed; it takes the
// lock over and asks for the password latched at the start, though the
// settings are gone by now, and the right one ends the whole saver.
TEST_F(e2eSessionLock, TheGuardianStartsANewRunThatLocksAgainAndAsksForThePassword) {
    scratch_.write("settings/control.ini", testing_support::protectedSettings("sinkwell"));
    startCompositor();
    std::unique_ptr<e2e::ChildProcess> saver = startSaver();
    expectLockedOnEveryOutput();
    ASSERT_EQ(unlink(scratch_.file("settings/control.ini").c_str()), 0);
    // The new run's lock waits, so that the keys below come while no run
    // holds the session, however soon the new run asks.
    ASSERT_EQ(compositor_->command("hold"), "ok");
    const pid_t killed = killTheChild(saver->pid());
    ASSERT_TRUE(eventually([&] { return compositor_->lockState() == "pending"; }, e2e::watchdog)) << saverOutput();
    // Keys typed meanwhile unlock nothing.
    ASSERT_EQ(compositor_->command("type sinkwell"), "ok");
    ASSERT_EQ(compositor_->command("grant"), "ok");
    ASSERT_TRUE(newChildLocks(saver->pid(), killed)) << saverOutput();
    expectLockedOnEveryOutput();
    EXPECT_NE(saverOutput().find("sinkwell: starting the saver again"), std::string::npos) << saverOutput();

    // A key alone does not wake a protected saver: it asks.
    unlockWith("sinkwell");
    EXPECT_EQ(saver->waitForExit(e2e::watchdog), 0) << saverOutput();
    EXPECT_EQ(compositor_->command("state"), "unlocked early-commits=0 unlocks=1");
}

// A run frozen (SIGSTOP) while keys and motion pile up for it: the
// compositor drops the client that reads none of it, the session stays
// locked, and the run, thawed without a connection, ends; the guardian takes
// that for a crash, and the next run locks again and takes the password.
TEST_F(e2eSessionLock, AFrozenRunTheCompositorDropsIsFollowedByOneThatTakesThePassword) {
    scratch_.write("settings/control.ini", testing_support::protectedSettings("sinkwell"));
    startCompositor();
    std::unique_ptr<e2e::ChildProcess> saver = startSaver();
    expectLockedOnEveryOutput();
    const std::optional<pid_t> frozen = e2e::childOf(saver->pid());
    ASSERT_TRUE(frozen.has_value()) << saverOutput();
    ASSERT_EQ(kill(*frozen, SIGSTOP), 0);
    ASSERT_EQ(compositor_->command("type " + std::string(3000, 'x')), "ok");
    for (int move = 0; move < 100; ++move) {
        ASSERT_EQ(compositor_->command("move ONE 10 10"), "ok");
        ASSERT_EQ(compositor_->command("move ONE 300 300"), "ok");
    }
    EXPECT_NE(compositor_->lockState(), "unlocked");
    ASSERT_EQ(kill(*frozen, SIGCONT), 0);
    ASSERT_TRUE(newChildLocks(saver->pid(), frozen)) << saverOutput();
    expectLockedOnEveryOutput();
    unlockWith("sinkwell");
    EXPECT_EQ(saver->waitForExit(e2e::watchdog), 0) << saverOutput();
    EXPECT_EQ(compositor_->command("state"), "unlocked early-commits=0 unlocks=1");
}

// After five crashes within a minute no run starts again: the compositor
// keeps the session locked, and a signal then ends the guardian, which has
// no run left to give the session back.
TEST_F(e2eSessionLock, FiveCrashesLeaveTheSessionLocked) {
    startCompositor();
    std::unique_ptr<e2e::ChildProcess> saver = startSaver();
    expectLockedOnEveryOutput();
    std::optional<pid_t> child = e2e::childOf(saver->pid());
    for (int crash = 0; crash < 5; ++crash) {
        ASSERT_TRUE(child) << "crash " << crash << ": " << saverOutput();
        const pid_t killed = killTheChild(saver->pid());
        if (crash < 4) child = newChildLocks(saver->pid(), killed);
    }
    ASSERT_TRUE(eventually([&] { return saverOutput().find("crashed 5 times within a minute") != std::string::npos; },
                           e2e::watchdog))
        << saverOutput();
    EXPECT_TRUE(saver->running());
    EXPECT_EQ(e2e::childOf(saver->pid()), std::nullopt);
    EXPECT_EQ(compositor_->command("state"), "abandoned early-commits=0 unlocks=0");
    ASSERT_EQ(kill(saver->pid(), SIGTERM), 0);
    EXPECT_EQ(saver->waitForExit(e2e::watchdog), 128 + SIGTERM) << saverOutput();
    EXPECT_NE(saverOutput().find("the screen stays locked"), std::string::npos) << saverOutput();
    EXPECT_EQ(compositor_->lockState(), "abandoned");
}

// Killed alone, the guardian leaves its child holding the lock: the
// password still gives the session back.
TEST_F(e2eSessionLock, TheChildOfAKilledGuardianGoesOnHoldingTheLock) {
    scratch_.write("settings/control.ini", testing_support::protectedSettings("sinkwell"));
    startCompositor();
    std::unique_ptr<e2e::ChildProcess> saver = startSaver();
    expectLockedOnEveryOutput();
    const std::optional<pid_t> child = e2e::childOf(saver->pid());
    ASSERT_TRUE(child.has_value()) << saverOutput();
    ASSERT_EQ(kill(saver->pid(), SIGKILL), 0);
    ASSERT_TRUE(saver->waitForExit(e2e::watchdog).has_value());
    ASSERT_TRUE(eventually([&] { return saverOutput().find("goes on alone") != std::string::npos; }, e2e::watchdog))
        << saverOutput();
    EXPECT_EQ(compositor_->lockState(), "locked");
    unlockWith("sinkwell");
    EXPECT_TRUE(eventually([&] { return compositor_->lockState() == "unlocked"; }, e2e::watchdog)) << saverOutput();
    EXPECT_EQ(compositor_->command("state"), "unlocked early-commits=0 unlocks=1");
}

// Runs that die before the compositor has locked the session leave
// nothing locked: after five the guardian ends as a saver that locked
// nothing, rather than wait with the session open.
TEST_F(e2eSessionLock, FiveCrashesBeforeTheLockEndTheSaverAsNotLocked) {
    startCompositor();
    ASSERT_EQ(compositor_->command("hold"), "ok");
    std::unique_ptr<e2e::ChildProcess> saver = startSaver();
    std::optional<pid_t> killed;
    for (int crash = 0; crash < 5; ++crash) {
        std::optional<pid_t> child;
        ASSERT_TRUE(eventually(
            [&] {
                child = e2e::childOf(saver->pid());
                return child && child != killed && compositor_->lockState() == "pending";
            },
            e2e::watchdog))
            << "crash " << crash << ": " << saverOutput();
        ASSERT_EQ(kill(*child, SIGKILL), 0);
        killed = child;
    }
    EXPECT_EQ(saver->waitForExit(e2e::watchdog), 1) << saverOutput();
    EXPECT_NE(saverOutput().find("it is not started again, and nothing locks the screen"), std::string::npos)
        << saverOutput();
    EXPECT_EQ(compositor_->command("state"), "unlocked early-commits=0 unlocks=0");
}

struct EndCase {
    const char* name;
    int signal;
    bool toTheGroup;  // else to the guardian alone
};

void PrintTo(const EndCase& end, std::ostream* out) {
    *out << end.name;
}

class e2eSessionLockEnd : public e2eSessionLock, public ::testing::WithParamInterface<EndCase> {};

// The shell's way to stop the saver, Ctrl+C in its terminal, the terminal
// closed: the run gives the session back before the guardian ends by the
// signal, even where the signal reaches the run too.
TEST_P(e2eSessionLockEnd, ASignalGivesTheSessionBack) {
    scratch_.write("settings/control.ini", testing_support::protectedSettings("sinkwell"));
    startCompositor();
    std::unique_ptr<e2e::ChildProcess> saver = startSaver();
    expectLockedOnEveryOutput();
    const std::optional<pid_t> child = e2e::childOf(saver->pid());
    ASSERT_TRUE(child.has_value()) << saverOutput();
    const int signal = GetParam().signal;
    ASSERT_EQ(kill(GetParam().toTheGroup ? -saver->pid() : saver->pid(), signal), 0);
    EXPECT_EQ(saver->waitForExit(e2e::watchdog), 128 + signal) << saverOutput();
    EXPECT_EQ(compositor_->command("state"), "unlocked early-commits=0 unlocks=1") << saverOutput();
    EXPECT_TRUE(eventually([&] { return kill(*child, 0) != 0 && errno == ESRCH; }, 1s)) << "the saver's run is left";
}

INSTANTIATE_TEST_SUITE_P(Signals, e2eSessionLockEnd,
                         ::testing::Values(EndCase{"TermToTheGuardian", SIGTERM, false},
                                           EndCase{"TermToTheGroup", SIGTERM, true},
                                           EndCase{"IntToTheGroup", SIGINT, true},
                                           EndCase{"HupToTheGroup", SIGHUP, true}),
                         [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

}  // namespace
