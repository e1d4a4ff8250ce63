// The saver started on idle as the README's recipes start it: by xss-lock from
// the X server's screen-saver timer (with a logind of the test's own on a
// private bus), and by xautolock; and the sleep lock xss-lock hands over.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <filesystem>
#include <glob.h>
#include <memory>
#include <thread>

#include "child_process.h"
#include "tests/support/run_command.h"
#include "x_test_display.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

const std::string mockLogind = SINKWELL_SOURCE_DIR "/tests/e2e/mock_logind.py";

class e2eIdleStart : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server_.started()) << "Xvfb did not start (is the xvfb package installed?)";
        client_ = std::make_unique<TestClient>(server_.name());
        ASSERT_TRUE(client_->connected());
        ASSERT_EQ(mkdir(scratch_.file("settings").c_str(), 0700), 0);
        ASSERT_EQ(mkdir(scratch_.file("runtime").c_str(), 0700), 0);
    }

    void TearDown() override {
        // The idle watchers start the saver in their own process group.
        for (ChildProcess* watcher : {watcher_.get(), logind_.get()}) {
            if (watcher != nullptr && watcher->running()) kill(-watcher->pid(), SIGTERM);
        }
    }

    // What the saver and its starters see: the program as `sinkwell` on the
    // PATH, as it is once installed.
    ChildOptions options(const std::string& log) const {
        ChildOptions options;
        options.environment["DISPLAY"] = server_.name();
        options.environment["XDG_RUNTIME_DIR"] = scratch_.file("runtime");
        options.environment["SINKWELL_SETTINGS_DIR"] = scratch_.file("settings");
        const char* path = std::getenv("PATH");
        options.environment["PATH"] = std::filesystem::path(SINKWELL_BINARY).parent_path().string() + ":" +
                                      (path != nullptr ? path : "/usr/bin:/bin");
        if (!bus_.empty()) options.environment["DBUS_SYSTEM_BUS_ADDRESS"] = bus_;
        options.outputFile = scratch_.file(log);
        return options;
    }

    void run(const std::vector<std::string>& argv) {
        std::vector<std::string> command = argv;
        command[0] = findProgram(argv[0]);
        ASSERT_FALSE(command[0].empty()) << argv[0] << " is not installed";
        EXPECT_EQ(runToEnd(command, options("tools.log"), 10s), 0) << argv[0] << ": " << readFile(scratch_.file("tools.log"));
    }

    void startLogind() {
        logind_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{"/usr/bin/python3", mockLogind, "serve", scratch_.path()}, options("logind.log"));
        ASSERT_TRUE(eventually([&] { return std::filesystem::exists(scratch_.file("bus")); }, 10s))
            << "the mock logind did not start: " << readFile(scratch_.file("logind.log"));
        bus_ = readFile(scratch_.file("bus"));
        bus_.erase(bus_.find_last_not_of('\n') + 1);
    }

    int sleepLocksHeld() {
        testing_support::CommandResult result =
            testing_support::runCommand({"/usr/bin/python3", mockLogind, "inhibitors", bus_});
        return result.status == 0 ? std::stoi(result.out) : -1;
    }

    void startWatcher(const std::vector<std::string>& argv) {
        std::vector<std::string> command = argv;
        command[0] = findProgram(argv[0]);
        ASSERT_FALSE(command[0].empty()) << argv[0] << " is not installed";
        watcher_ = std::make_unique<ChildProcess>(command, options("watcher.log"));
    }

    bool saverCovers() { return client_->saverWindow().has_value(); }

    // A move to rest the pointer, then one of 10 pixels: the saver wakes.
    void wake() {
        run({"xdotool", "mousemove", "200", "200"});
        std::this_thread::sleep_for(300ms);
        run({"xdotool", "mousemove", "210", "200"});
    }

    // Covers after the idle time, wakes, and covers again at the next idle.
    void coversAtEachIdle() {
        ASSERT_TRUE(eventually([&] { return saverCovers(); }, 20s))
            << "no saver after the idle time: " << readFile(scratch_.file("watcher.log"));
        wake();
        ASSERT_TRUE(eventually([&] { return !saverCovers(); }, 5s)) << "the saver did not wake";
        ASSERT_TRUE(eventually([&] { return saverCovers(); }, 20s)) << "no saver at the next idle";
        wake();
        ASSERT_TRUE(eventually([&] { return !saverCovers(); }, 5s)) << "the saver did not wake again";
    }

    XvfbServer server_;
    testing_support::TemporaryDirectory scratch_;
    std::unique_ptr<TestClient> client_;
    std::string bus_;
    std::unique_ptr<ChildProcess> logind_;
    std::unique_ptr<ChildProcess> watcher_;
};

TEST_F(e2eIdleStart, ThroughXssLockAndTheServersTimerAndLockedBeforeSleep) {
    startLogind();
    run({"xset", "s", "4"});
    startWatcher({"xss-lock", "--transfer-sleep-lock", "--", "sinkwell", "/s"});
    ASSERT_TRUE(eventually([&] { return sleepLocksHeld() == 1; }, 10s)) << "xss-lock took no sleep lock";
    coversAtEachIdle();

    // The machine is about to sleep: xss-lock starts the saver at once with
    // its sleep lock, which goes once the screen is covered and locked.
    run({"xset", "s", "0"});
    testing_support::runCommand({"/usr/bin/python3", mockLogind, "sleep", bus_});
    ASSERT_TRUE(eventually([&] { return sleepLocksHeld() == 0; }, 10s)) << "the sleep lock was kept";
    EXPECT_TRUE(saverCovers());
    EXPECT_FALSE(client_->grabKeyboard()) << "the saver let the machine sleep without holding the keyboard";
}

// The fast-clock library of the faketime package, wherever the machine's
// architecture puts it; empty when it is not installed.
std::string fakeTimeLibrary() {
    glob_t found{};
    std::string library;
    if (glob("/usr/lib/*/faketime/libfaketime.so.1", 0, nullptr, &found) == 0) library = found.gl_pathv[0];
    globfree(&found);
    return library;
}

TEST_F(e2eIdleStart, ThroughXautolock) {
    // xautolock counts whole minutes; its clock runs twenty times as fast
    // here, and the saver it starts runs on the real one. The library is
    // preloaded directly: the faketime wrapper leaves a semaphore behind
    // when its program is killed, and a later wrapper with the same pid fails.
    const std::string library = fakeTimeLibrary();
    ASSERT_FALSE(library.empty()) << "faketime is not installed";
    startWatcher({"env", "LD_PRELOAD=" + library, "FAKETIME=+0 x20", "xautolock", "-time", "1", "-locker",
                  "env -u LD_PRELOAD sinkwell /s"});
    coversAtEachIdle();
}

// The sleep lock as xss-lock hands it over: the write end of a pipe, whose
// reader sees the end once every copy is closed.
class SleepLockPipe {
  public:
    SleepLockPipe() {
        if (pipe(ends_) != 0) ends_[0] = ends_[1] = -1;
    }
    ~SleepLockPipe() {
        for (int end : ends_) {
            if (end >= 0) close(end);
        }
    }
    // Hands the write end to the saver alone.
    void handTo(ChildOptions& options) {
        options.environment["XSS_SLEEP_LOCK_FD"] = std::to_string(ends_[1]);
        options.inheritedDescriptor = ends_[1];
    }
    void closeOurs() {
        close(ends_[1]);
        ends_[1] = -1;
    }
    bool released() const {
        pollfd lock{ends_[0], POLLIN, 0};
        return poll(&lock, 1, 0) == 1 && (lock.revents & POLLHUP) != 0;
    }

  private:
    int ends_[2];
};

// While another program keeps the keyboard the saver cannot lock and keeps
// the sleep lock; it lets it go once it holds both grabs and covers.
TEST_F(e2eIdleStart, SleepLockGoesOnlyOnceTheScreenIsLocked) {
    SleepLockPipe lock;
    ASSERT_TRUE(client_->grabKeyboard());
    ChildOptions saverOptions = options("saver.log");
    lock.handTo(saverOptions);
    ChildProcess saver({SINKWELL_BINARY, "/s"}, saverOptions);
    lock.closeOurs();

    // The saver says that it waits for the keyboard.
    ASSERT_TRUE(eventually(
        [&] { return readFile(scratch_.file("saver.log")).find("waiting up to") != std::string::npos; }, watchdog))
        << readFile(scratch_.file("saver.log"));
    EXPECT_FALSE(lock.released()) << "the lock went while another program held the keyboard";
    EXPECT_FALSE(saverCovers());
    client_->ungrabKeyboard();
    EXPECT_TRUE(eventually([&] { return lock.released(); }, watchdog)) << "the lock was kept after the saver locked";
    EXPECT_TRUE(saverCovers());
    EXPECT_TRUE(saver.running()) << readFile(scratch_.file("saver.log"));
    EXPECT_FALSE(client_->grabKeyboard()) << "the saver does not hold the keyboard";
}

// A saver that cannot lock ends without covering, which lets the lock go.
TEST_F(e2eIdleStart, SaverThatCannotLockReleasesTheSleepLockByEnding) {
    SleepLockPipe lock;
    ASSERT_TRUE(client_->grabKeyboard());
    ChildOptions saverOptions = options("saver.log");
    lock.handTo(saverOptions);
    ChildProcess saver({SINKWELL_BINARY, "/s"}, saverOptions);
    lock.closeOurs();

    std::optional<int> status = saver.waitForExit(15s);
    ASSERT_TRUE(status.has_value()) << "the saver went on without the keyboard";
    EXPECT_NE(*status, 0);
    EXPECT_TRUE(lock.released());
    EXPECT_FALSE(saverCovers());
}

// The program's checks before it asks for the screen hang: its font
// configuration is a pipe nobody writes yet. The guardian locks the screen
// itself after a few seconds and lets the machine sleep; what the program
// then reads decides what comes of it.
enum class ReadLater { Fonts, NoFonts };

struct HangCase {
    const char* name;
    ReadLater later;
};

void PrintTo(const HangCase& hang, std::ostream* out) {
    *out << hang.name;
}

class e2eHangingChecks : public e2eIdleStart, public testing::WithParamInterface<HangCase> {
  protected:
    bool pointerHeldElsewhere() {
        const int status = XGrabPointer(client_->display(), client_->root(), False, 0, GrabModeAsync, GrabModeAsync,
                                        None, None, CurrentTime);
        if (status == GrabSuccess) XUngrabPointer(client_->display(), CurrentTime);
        client_->sync();
        return status == AlreadyGrabbed;
    }
    bool keyboardHeldElsewhere() {
        if (!client_->grabKeyboard()) return true;
        client_->ungrabKeyboard();
        return false;
    }
    std::string log() const { return readFile(scratch_.file("saver.log")); }
    // Writes `configuration` into the pipe for the program that is reading it.
    bool answer(const std::string& configuration) {
        const int pipe = open(scratch_.file("fonts.conf").c_str(), O_WRONLY | O_NONBLOCK);
        if (pipe < 0) return false;
        const bool written = write(pipe, configuration.data(), configuration.size()) ==
                             static_cast<ssize_t>(configuration.size());
        close(pipe);
        return written;
    }
};

TEST_P(e2eHangingChecks, TheGuardianLocksWithoutWaitingForThem) {
    ASSERT_EQ(mkfifo(scratch_.file("fonts.conf").c_str(), 0600), 0);
    // A desktop with no black in it, for the sunk columns to show on.
    platform::Image desktop{client_->screenshot().size, {}};
    desktop.pixels.assign(static_cast<size_t>(desktop.size.width) * desktop.size.height, 0x4080C0);
    client_->paintRoot(desktop);
    SleepLockPipe lock;
    ChildOptions saverOptions = options("saver.log");
    saverOptions.environment["FONTCONFIG_FILE"] = scratch_.file("fonts.conf");
    lock.handTo(saverOptions);
    ChildProcess saver({SINKWELL_BINARY, "/s"}, saverOptions);
    lock.closeOurs();

    ASSERT_TRUE(eventually([&] { return saverCovers(); }, watchdog)) << log();
    EXPECT_TRUE(keyboardHeldElsewhere()) << "the keyboard is free";
    EXPECT_TRUE(pointerHeldElsewhere()) << "the pointer is free";
    EXPECT_TRUE(eventually([&] { return lock.released(); }, watchdog)) << "the sleep lock was kept";
    EXPECT_NE(log().find("sinkwell: the saver's program has not asked for the screen within 3 s; the screen is "
                         "locked without waiting for it\n"),
              std::string::npos)
        << log();
    const std::optional<pid_t> hanging = childOf(saver.pid());
    ASSERT_TRUE(hanging.has_value()) << "the hanging program is gone: " << log();

    if (GetParam().later == ReadLater::Fonts) {
        // The checks pass at last: the program gets the window and sinks the screen.
        const std::string fonts =
            "<?xml version=\"1.0\"?>\n<fontconfig><include>/etc/fonts/fonts.conf</include></fontconfig>\n";
        ASSERT_TRUE(eventually([&] { return answer(fonts); }, watchdog)) << log();
        const platform::Image before = client_->screenshot();
        EXPECT_TRUE(eventually([&] { return client_->screenshot().pixels != before.pixels; }, watchdog))
            << "the program does not draw: " << log();
        EXPECT_EQ(childOf(saver.pid()), hanging) << log();
    } else {
        // No font: the program refuses, over a screen that is locked already.
        // It stays locked; the run after it checks again, and hangs again.
        const std::string fontless = "<?xml version=\"1.0\"?>\n<fontconfig><dir>" + scratch_.file("no-fonts") +
                                     "</dir><cachedir>" + scratch_.file("font-cache") + "</cachedir></fontconfig>\n";
        ASSERT_TRUE(eventually([&] { return answer(fontless); }, watchdog)) << log();
        ASSERT_TRUE(eventually([&] { return childOf(saver.pid()) != hanging; }, watchdog)) << log();
        EXPECT_NE(log().find("sinkwell: no font for the password dialog"), std::string::npos) << log();
        EXPECT_NE(log().find("ended with status 2 before the saver woke; the screen stays locked"), std::string::npos)
            << log();
        EXPECT_TRUE(saverCovers());
        EXPECT_TRUE(keyboardHeldElsewhere()) << "the keyboard is free";
        EXPECT_TRUE(pointerHeldElsewhere()) << "the pointer is free";
    }
    EXPECT_TRUE(saver.running()) << log();
    const std::optional<pid_t> child = childOf(saver.pid());
    // The guardian alone is ended: it takes its program along.
    ASSERT_EQ(kill(saver.pid(), SIGTERM), 0);
    EXPECT_EQ(saver.waitForExit(watchdog), 128 + SIGTERM) << log();
    if (child) {
        EXPECT_TRUE(eventually([&] { return processGone(*child); }, watchdog)) << "the program is left";
    }
    EXPECT_FALSE(saverCovers());
}

INSTANTIATE_TEST_SUITE_P(Answers, e2eHangingChecks,
                         testing::Values(HangCase{"FontsAtLast", ReadLater::Fonts},
                                         HangCase{"NoFontAtLast", ReadLater::NoFonts}),
                         [](const testing::TestParamInfo<HangCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
