// The saver's guardian: the program's child crashes or is killed, and the
// screen stays covered and locked while a new child takes over.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>

#include "child_process.h"
#include "password/scrambler.h"
#include "tests/support/ordinary_user.h"
#include "tests/support/run_command.h"
#include "x_test_display.h"

// Below gtest: the X headers' macros clash with its names.
#include <X11/Xutil.h>

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr int screenWidth = 640;
constexpr int screenHeight = 480;
// The rows at the top where sunk columns show black; a dialog never
// reaches up here.
constexpr int topRows = 100;

// The desktop: no pixel of it is black.
platform::Color desktopAt(int x, int y) {
    return static_cast<platform::Color>(((40 + x % 200) << 16) | ((30 + y % 200) << 8) | 120);
}

platform::Image desktop() {
    platform::Image image{platform::Size{screenWidth, screenHeight}, {}};
    for (int y = 0; y < screenHeight; ++y) {
        for (int x = 0; x < screenWidth; ++x) image.pixels.push_back(desktopAt(x, y));
    }
    return image;
}

// Screenshots of the top rows taken one after another on a connection of
// their own, from start() until stop(), a fraction of a millisecond each;
// each one is judged as it comes.
class ScreenWatcher {
  public:
    ScreenWatcher(const std::string& display, std::function<std::string(const platform::Image&)> judge)
        : client_(display), judge_(std::move(judge)) {}
    ~ScreenWatcher() { stop(); }
    void start() {
        thread_ = std::thread([this] {
            while (!stopping_) {
                const platform::Image shot = topRowsNow();
                ++shots_;
                if (std::string fault = judge_(shot); !fault.empty() && fault_.empty()) fault_ = fault;
            }
        });
    }
    void stop() {
        stopping_ = true;
        if (thread_.joinable()) thread_.join();
    }
    int shots() const { return shots_; }
    const std::string& fault() const { return fault_; }

  private:
    platform::Image topRowsNow() {
        platform::Image shot{platform::Size{screenWidth, topRows}, {}};
        XImage* image = XGetImage(client_.display(), client_.root(), 0, 0, screenWidth, topRows, AllPlanes, ZPixmap);
        if (image == nullptr) return platform::Image{};
        shot.pixels.reserve(static_cast<size_t>(screenWidth) * topRows);
        for (int y = 0; y < topRows; ++y) {
            // Xvfb's 24-bit screens keep a pixel in 32 bits of host order.
            const auto* row = reinterpret_cast<const uint32_t*>(image->data + y * image->bytes_per_line);
            for (int x = 0; x < screenWidth; ++x) shot.pixels.push_back(row[x] & 0xFFFFFF);
        }
        XDestroyImage(image);
        return shot;
    }

    TestClient client_;
    std::function<std::string(const platform::Image&)> judge_;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::atomic<int> shots_{0};
    std::string fault_;
};

class e2eGuardian : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server_.started());
        client_ = std::make_unique<TestClient>(server_.name());
        ASSERT_TRUE(client_->connected());
        client_->paintRoot(desktop());
        ASSERT_EQ(mkdir(scratch_.file("settings").c_str(), 0700), 0);
        char stored[] = "guarded";
        ScramblePassword(stored);
        std::ofstream(scratch_.file("settings/control.ini"))
            << "[ScreenSaver]\r\nPassword=" << stored << "\r\n[ScreenSaver.Sinkwell]\r\nPWProtected=1\r\n";
        // Another program's window, with the focus, counting what reaches it.
        other_ = client_->showWindow(20, 20, 100, 100, 0x00FF00, true);
        XSelectInput(client_->display(), other_, KeyPressMask | KeyReleaseMask | ButtonPressMask);
        XSetInputFocus(client_->display(), other_, RevertToParent, CurrentTime);
        // The pointer rests on it too: a key that no window has the focus
        // for would go there.
        XWarpPointer(client_->display(), None, client_->root(), 0, 0, 0, 0, 50, 50);
        client_->sync();
    }

    // The saver as an ordinary user, who cannot look into other processes
    // the way root can; `link` is a SINKWELL_GUARDIAN_FD it finds set, and
    // `inherited` a descriptor it gets open.
    void launchSaver(std::optional<std::string> link = std::nullopt, int inherited = -1) {
        ChildOptions options = onDisplay(server_.name(), scratch_, "saver.log");
        // In the sanitizer build a crash is to end the child by its signal,
        // as it does in the normal build, not by the sanitizer's exit(1).
        options.environment["ASAN_OPTIONS"] = "handle_segv=0:handle_abort=0:handle_sigbus=0";
        options.environment["SINKWELL_GUARDIAN_FD"] = link;
        options.inheritedDescriptor = inherited;
        saver_ = std::make_unique<ChildProcess>(
            testing_support::asOrdinaryUser({SINKWELL_BINARY, "--settings-dir=" + scratch_.file("settings"), "/s"},
                                            scratch_),
            options);
    }

    void startSaver(std::optional<std::string> link = std::nullopt, int inherited = -1) {
        launchSaver(link, inherited);
        ASSERT_TRUE(eventually([&] { return client_->saverWindow().has_value(); }, 5s)) << output();
    }

    std::string output() const { return readFile(scratch_.file("saver.log")); }

    void xdotool(const std::vector<std::string>& arguments) {
        std::vector<std::string> argv{findProgram("xdotool")};
        ASSERT_FALSE(argv[0].empty()) << "xdotool is not installed";
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        ChildOptions options;
        options.environment["DISPLAY"] = server_.name();
        runToEnd(argv, options, 10s);
    }

    // The events of `mask` another program's window got.
    int eventsOfTheOther(long mask = KeyPressMask | KeyReleaseMask | ButtonPressMask) {
        client_->sync();
        int count = 0;
        XEvent event;
        while (XCheckWindowEvent(client_->display(), other_, mask, &event)) {
            ++count;
        }
        return count;
    }

    bool dialogShown() {
        const platform::Image screen = client_->screenshot();
        return screen.at(screenWidth / 2, screenHeight / 2 + 40) == 0xFFFFFF;
    }

    // A new child of the guardian, other than `before`, covers the screen.
    bool newSaverCovers(pid_t before) {
        std::optional<pid_t> now = childOf(saver_->pid());
        return now && *now != before && client_->saverWindow().has_value();
    }

    // Kills the guardian's child with `signal` while keys and clicks are
    // typed: no screenshot shows the desktop where columns have sunk to
    // black, no input reaches another program, and a new child covers;
    // the screen is watched for `watched` more after that.
    void crashAndExpectANewSaver(int signal, std::chrono::milliseconds watched = 0ms) {
        attackAndExpectTheLockHolds([&](pid_t child) { ASSERT_EQ(kill(child, signal), 0); }, Outcome::NewChild,
                                    watched);
        EXPECT_NE(output().find("sinkwell: the saver's program "), std::string::npos) << output();
    }

    enum class Outcome { NewChild, SameChild };

    // Runs `attack` on the saver (given its child) while keys and clicks are
    // typed: no screenshot shows the desktop where columns have sunk to
    // black, no input reaches another program, and the saver runs on, in a
    // new child or the same one; the screen is watched for `watched` more.
    void attackAndExpectTheLockHolds(const std::function<void(pid_t)>& attack, Outcome outcome,
                                     std::chrono::milliseconds watched = 0ms) {
        const std::optional<pid_t> child = childOf(saver_->pid());
        ASSERT_TRUE(child.has_value()) << "the saver runs in no child of its own";

        // What has sunk to black at the top must stay black: the desktop
        // never shows through.
        const platform::Image before = client_->screenshot();
        std::vector<size_t> blackBefore;
        for (size_t i = 0; i < static_cast<size_t>(screenWidth) * topRows; ++i) {
            if (before.pixels[i] == 0) blackBefore.push_back(i);
        }
        ASSERT_GT(blackBefore.size(), 0u) << "nothing has sunk yet";
        ScreenWatcher watcher(server_.name(), [&](const platform::Image& shot) -> std::string {
            if (shot.pixels.size() != static_cast<size_t>(screenWidth) * topRows) return "a screenshot failed";
            for (size_t i : blackBefore) {
                if (shot.pixels[i] != 0) {
                    return "the desktop shows at (" + std::to_string(i % screenWidth) + ", " +
                           std::to_string(i / screenWidth) + ")";
                }
            }
            return "";
        });
        watcher.start();
        std::this_thread::sleep_for(20ms);
        attack(*child);
        // Keys and clicks all through the change.
        xdotool({"key", "--delay", "5", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"});
        xdotool({"click", "--repeat", "5", "--delay", "5", "1"});
        if (outcome == Outcome::NewChild) {
            EXPECT_TRUE(eventually([&] { return newSaverCovers(*child); }, 1s)) << output();
        }
        // The screen is watched a while longer, a number of screenshots rather than a time.
        const int coveredAt = watcher.shots();
        EXPECT_TRUE(eventually([&] { return watcher.shots() >= coveredAt + 20; }, 5s));
        std::this_thread::sleep_for(watched);
        watcher.stop();
        EXPECT_EQ(watcher.fault(), "") << "in " << watcher.shots() << " screenshots";
        EXPECT_GT(watcher.shots(), 10) << "the screen was hardly watched";
        EXPECT_EQ(eventsOfTheOther(), 0) << "input reached another program";
        EXPECT_TRUE(saver_->running()) << output();

        if (outcome == Outcome::NewChild) {
            ASSERT_TRUE(eventually([&] { return newSaverCovers(*child); }, 3s)) << output();
        } else {
            EXPECT_EQ(childOf(saver_->pid()), child) << output();
        }
    }

    // An empty password is refused: the invalid-password box comes, and the
    // saver goes on once it is dismissed.
    void refuseAnEmptyPassword() {
        if (!dialogShown()) xdotool({"key", "space"});
        ASSERT_TRUE(eventually([&] { return dialogShown(); }, 3s)) << output();
        xdotool({"key", "Return"});
        std::this_thread::sleep_for(500ms);
        xdotool({"key", "Return"});
        ASSERT_TRUE(eventually([&] { return !dialogShown(); }, 3s)) << output();
        std::this_thread::sleep_for(300ms);
        EXPECT_TRUE(saver_->running()) << "an empty password ended the saver: " << output();
    }

    // The saver asks for the password and ends with 0 once it is typed.
    void unlockWithThePassword() {
        // The keys typed before may have opened the dialog already; a
        // dismissed one opens again on the next key.
        if (dialogShown()) {
            xdotool({"key", "Escape"});
            ASSERT_TRUE(eventually([&] { return !dialogShown(); }, 3s));
        }
        xdotool({"key", "space"});
        ASSERT_TRUE(eventually([&] { return dialogShown(); }, 3s)) << output();
        xdotool({"type", "--delay", "10", "guarded"});
        xdotool({"key", "Return"});
        EXPECT_EQ(saver_->waitForExit(5s), 0) << output();
        // The release of Return comes after the saver has gone.
        EXPECT_EQ(eventsOfTheOther(KeyPressMask | ButtonPressMask), 0);
    }

    XvfbServer server_{screenWidth, screenHeight};
    testing_support::TemporaryDirectory scratch_;
    std::unique_ptr<TestClient> client_;
    std::unique_ptr<ChildProcess> saver_;
    ::Window other_ = 0;
};

struct CrashCase {
    const char* name;
    int signal;
    bool dialogUp;
};

void PrintTo(const CrashCase& crash, std::ostream* out) {
    *out << crash.name;
}

class e2eGuardianCrash : public e2eGuardian, public testing::WithParamInterface<CrashCase> {};

TEST_P(e2eGuardianCrash, TheScreenStaysLockedAndANewSaverAsks) {
    startSaver();
    std::this_thread::sleep_for(1500ms);  // a few columns have sunk
    if (GetParam().dialogUp) {
        xdotool({"key", "space"});
        ASSERT_TRUE(eventually([&] { return dialogShown(); }, 3s)) << output();
        xdotool({"type", "--delay", "10", "half"});
    }
    crashAndExpectANewSaver(GetParam().signal);
    EXPECT_EQ(output().find("is no link from a guardian"), std::string::npos) << output();
    unlockWithThePassword();
}

INSTANTIATE_TEST_SUITE_P(
    Signals, e2eGuardianCrash,
    testing::Values(CrashCase{"SegvWhileSinking", SIGSEGV, false}, CrashCase{"AbrtWhileSinking", SIGABRT, false},
                    CrashCase{"KillWhileSinking", SIGKILL, false}, CrashCase{"SegvInTheDialog", SIGSEGV, true},
                    CrashCase{"AbrtInTheDialog", SIGABRT, true}, CrashCase{"KillInTheDialog", SIGKILL, true},
                    CrashCase{"TermWhileSinking", SIGTERM, false}),
    [](const testing::TestParamInfo<CrashCase>& info) { return std::string(info.param.name); });

TEST_F(e2eGuardian, FiveCrashesLeaveTheScreenBlackAndGrabbed) {
    startSaver();
    for (int crash = 0; crash < 5; ++crash) {
        std::optional<pid_t> child;
        ASSERT_TRUE(eventually(
            [&] {
                child = childOf(saver_->pid());
                return child.has_value() && client_->saverWindow().has_value();
            },
            5s))
            << "crash " << crash << ": " << output();
        ASSERT_EQ(kill(*child, SIGSEGV), 0);
        ASSERT_TRUE(eventually([&] { return childOf(saver_->pid()) != child; }, 5s)) << output();
    }
    // The guardian says so when it has decided to start no more children.
    ASSERT_TRUE(eventually([&] { return output().find("crashed 5 times within a minute") != std::string::npos; }, 5s))
        << output();
    EXPECT_FALSE(childOf(saver_->pid()).has_value()) << "a sixth child was started";
    EXPECT_TRUE(saver_->running());
    const platform::Image screen = client_->screenshot();
    EXPECT_TRUE(std::all_of(screen.pixels.begin(), screen.pixels.end(), [](platform::Color c) { return c == 0; }))
        << "the screen is not black";
    EXPECT_FALSE(client_->grabKeyboard()) << "the keyboard is free";
    xdotool({"key", "a"});
    EXPECT_EQ(eventsOfTheOther(), 0);
    // Nor does another client's window get above the cover.
    int shots = 0, shown = 0;
    {
        WindowRaiser intruder(server_.name(), 0xFF0000);
        shown = screenshotsShowing(*client_, {0xFF0000}, 2s, shots);
    }
    EXPECT_EQ(shown, 0) << "an intruder showed in " << shown << " of " << shots << " screenshots";
}

TEST_F(e2eGuardian, NoOtherClientGrabsAKeyboardDeviceWhileThePasswordIsTyped) {
    startSaver();
    xdotool({"key", "space"});
    ASSERT_TRUE(eventually([&] { return dialogShown(); }, 3s)) << output();
    {
        DeviceEavesdropper eavesdropper(server_.name());
        std::this_thread::sleep_for(100ms);
        xdotool({"type", "--delay", "10", "guarded"});
        std::this_thread::sleep_for(100ms);
        EXPECT_EQ(eavesdropper.grabsTaken(), 0) << "another client grabbed a keyboard";
        EXPECT_EQ(eavesdropper.keysRead(), 0);
    }
    xdotool({"key", "Return"});
    EXPECT_EQ(saver_->waitForExit(5s), 0) << output();
}

// The server itself breaks the saver's grabs from the keyboard, with the XKB
// option grab:break_actions, which some users set: XF86ClearGrab kills the
// client that holds them, XF86Ungrab lets go of them. Or another client
// kills the connection that made one of the saver's windows (XKillClient),
// one after the other, and then whatever clients left behind.
enum class Break { ClearGrab, Ungrab, KillTheSaverWindowsClient, KillTheChildsCover, KillEachInTurn };

struct BreakCase {
    const char* name;
    Break how;
    bool dialogUp;
};

void PrintTo(const BreakCase& broken, std::ostream* out) {
    *out << broken.name;
}

class e2eGuardianBreak : public e2eGuardian, public testing::WithParamInterface<BreakCase> {
  protected:
    // The mapped top-level window named `name` (in the overlay, where the
    // saver's windows are).
    std::optional<::Window> topLevelNamed(const char* name) {
        for (::Window window : client_->mappedTopLevels()) {
            if (client_->named(window, name)) return window;
        }
        return std::nullopt;
    }

    // XKillClient on the window named `name`, once it is there, as xkill does.
    void killTheClientOf(const char* name) {
        std::optional<::Window> window;
        ASSERT_TRUE(eventually([&] { return (window = topLevelNamed(name)).has_value(); }, 3s)) << "no window " << name;
        XKillClient(client_->display(), *window);
        client_->sync();
    }
};

TEST_P(e2eGuardianBreak, TheScreenStaysLockedAndThePasswordStillEndsIt) {
    ChildOptions options;
    options.environment["DISPLAY"] = server_.name();
    ASSERT_EQ(runToEnd({findProgram("setxkbmap"), "-option", "grab:break_actions"}, options, 10s), 0);
    startSaver();
    std::this_thread::sleep_for(1500ms);  // a few columns have sunk
    if (GetParam().dialogUp) {
        xdotool({"key", "space"});
        ASSERT_TRUE(eventually([&] { return dialogShown(); }, 3s)) << output();
        xdotool({"type", "--delay", "10", "half"});
    }
    switch (GetParam().how) {
        case Break::ClearGrab:
            // The server kills the client that holds the grabs.
            attackAndExpectTheLockHolds([&](pid_t) { xdotool({"key", "ctrl+alt+KP_Multiply"}); }, Outcome::SameChild,
                                        3s);
            break;
        case Break::Ungrab:
            // The server lets go of the grabs.
            attackAndExpectTheLockHolds([&](pid_t) { xdotool({"key", "ctrl+alt+KP_Divide"}); }, Outcome::SameChild,
                                        3s);
            break;
        case Break::KillTheSaverWindowsClient:
            attackAndExpectTheLockHolds([&](pid_t) { killTheClientOf("Sinkwell"); }, Outcome::NewChild, 3s);
            break;
        case Break::KillTheChildsCover:
            attackAndExpectTheLockHolds([&](pid_t) { killTheClientOf("Sinkwell cover"); }, Outcome::NewChild, 3s);
            break;
        case Break::KillEachInTurn:
            attackAndExpectTheLockHolds(
                [&](pid_t) {
                    killTheClientOf("Sinkwell");
                    // Then the new child's cover, once it is up.
                    killTheClientOf("Sinkwell cover");
                    XKillClient(client_->display(), AllTemporary);
                    client_->sync();
                },
                Outcome::NewChild, 3s);
            break;
    }
    unlockWithThePassword();
}

INSTANTIATE_TEST_SUITE_P(
    Breaks, e2eGuardianBreak,
    testing::Values(BreakCase{"ClearGrabWhileSinking", Break::ClearGrab, false},
                    BreakCase{"ClearGrabInTheDialog", Break::ClearGrab, true},
                    BreakCase{"UngrabWhileSinking", Break::Ungrab, false},
                    BreakCase{"UngrabInTheDialog", Break::Ungrab, true},
                    BreakCase{"KillTheSaverWindowsClientWhileSinking", Break::KillTheSaverWindowsClient, false},
                    BreakCase{"KillTheSaverWindowsClientInTheDialog", Break::KillTheSaverWindowsClient, true},
                    BreakCase{"KillTheChildsCoverWhileSinking", Break::KillTheChildsCover, false},
                    BreakCase{"KillTheChildsCoverInTheDialog", Break::KillTheChildsCover, true},
                    BreakCase{"KillEachInTurn", Break::KillEachInTurn, false}),
    [](const testing::TestParamInfo<BreakCase>& info) { return std::string(info.param.name); });

// Another client that tries to take the keyboard every few milliseconds,
// on a thread of its own, for as long as it lives; it lets go at once of
// what it gets.
class KeyboardSnatcher {
  public:
    explicit KeyboardSnatcher(const std::string& display)
        : thread_([this, display] {
              TestClient client(display);
              while (!stop_) {
                  if (client.grabKeyboard()) {
                      ++taken_;
                      client.ungrabKeyboard();
                  }
                  std::this_thread::sleep_for(5ms);
              }
          }) {}
    ~KeyboardSnatcher() {
        stop_ = true;
        thread_.join();
    }
    int taken() const { return taken_; }

  private:
    std::atomic<bool> stop_{false};
    std::atomic<int> taken_{0};
    std::thread thread_;
};

// What happens before the saver is asked to wake: the settings file made
// unreadable, removed or changed, or another client trying for the keyboard,
// with or without a crash of the child right after.
enum class Damage { Unreadable, Removed, FlagSetTo0, PasswordRemoved, KeyboardWanted };

struct RestartCase {
    const char* name;
    Damage damage;
    bool crash;
    // Protected sections of other savers ahead of this one's in the file:
    // more than a restarted child is told of by name.
    int sectionsBefore = 0;
};

void PrintTo(const RestartCase& restart, std::ostream* out) {
    *out << restart.name;
}

class e2eGuardianLatch : public e2eGuardian, public testing::WithParamInterface<RestartCase> {
  protected:
    void damage(Damage what) {
        const std::string file = scratch_.file("settings/control.ini");
        switch (what) {
            case Damage::Unreadable: ASSERT_EQ(chmod(file.c_str(), 0), 0); break;
            case Damage::Removed: ASSERT_EQ(unlink(file.c_str()), 0); break;
            case Damage::FlagSetTo0:
                rewrite(file,
                        "[ScreenSaver]\r\nPassword=" + stored() + "\r\n[ScreenSaver.Sinkwell]\r\nPWProtected=0\r\n");
                break;
            case Damage::PasswordRemoved: rewrite(file, "[ScreenSaver.Sinkwell]\r\nPWProtected=1\r\n"); break;
            case Damage::KeyboardWanted: snatcher_ = std::make_unique<KeyboardSnatcher>(server_.name()); break;
        }
    }

    static std::string stored() {
        char text[] = "guarded";
        ScramblePassword(text);
        return text;
    }

    static void rewrite(const std::string& file, const std::string& text) {
        std::ofstream(file, std::ios::trunc) << text;
    }

    void writeSettings(int sectionsBefore) {
        std::string text = "[ScreenSaver]\r\nPassword=" + stored() + "\r\n";
        for (int i = 0; i < sectionsBefore; ++i) {
            text += "[ScreenSaver.Other" + std::to_string(i) + "]\r\nPWProtected=1\r\n";
        }
        rewrite(scratch_.file("settings/control.ini"), text + "[ScreenSaver.Sinkwell]\r\nPWProtected=1\r\n");
    }

    std::unique_ptr<KeyboardSnatcher> snatcher_;
};

// Protection latches at the saver's first read of its settings and holds
// across a crash: the child started again gets it from the guardian and
// never refuses, whatever the file or the keyboard do meanwhile.
TEST_P(e2eGuardianLatch, TheLockHoldsWithThePasswordFromTheStart) {
    writeSettings(GetParam().sectionsBefore);
    startSaver();
    std::this_thread::sleep_for(1500ms);  // a few columns have sunk
    damage(GetParam().damage);
    if (GetParam().crash) crashAndExpectANewSaver(SIGSEGV, 6s);
    if (snatcher_) {
        std::this_thread::sleep_for(1s);  // four seconds of trying in all
        EXPECT_EQ(snatcher_->taken(), 0) << "another client took the keyboard from the saver";
        snatcher_.reset();
    }
    EXPECT_EQ(output().find("does not start"), std::string::npos) << output();
    refuseAnEmptyPassword();
    unlockWithThePassword();
}

INSTANTIATE_TEST_SUITE_P(Damages, e2eGuardianLatch,
                         testing::Values(RestartCase{"UnreadableThenACrash", Damage::Unreadable, true},
                                         RestartCase{"RemovedThenACrash", Damage::Removed, true},
                                         RestartCase{"RemovedThenACrashInACrowdedFile", Damage::Removed, true, 9},
                                         RestartCase{"KeyboardWantedThroughACrash", Damage::KeyboardWanted, true},
                                         RestartCase{"Removed", Damage::Removed, false},
                                         RestartCase{"FlagSetTo0", Damage::FlagSetTo0, false},
                                         RestartCase{"PasswordRemoved", Damage::PasswordRemoved, false}),
                         [](const testing::TestParamInfo<RestartCase>& info) { return std::string(info.param.name); });

// Keys typed while the saver holds the keyboard but waits for the pointer,
// which another client holds for a second, come before anything covers the
// screen: they are dropped, never replayed into the password dialog.
TEST_F(e2eGuardian, KeysTypedBeforeTheCoverNeverReachTheDialog) {
    ASSERT_EQ(XGrabPointer(client_->display(), client_->root(), False, ButtonPressMask, GrabModeAsync, GrabModeAsync,
                           None, None, CurrentTime),
              GrabSuccess);
    client_->sync();
    launchSaver();
    ASSERT_TRUE(eventually([&] { return output().find("waiting up to") != std::string::npos; }, 3s)) << output();
    xdotool({"type", "--delay", "10", "wrong"});
    EXPECT_FALSE(client_->saverWindow().has_value()) << "the saver covered without the pointer";
    std::this_thread::sleep_for(500ms);
    XUngrabPointer(client_->display(), CurrentTime);
    client_->sync();
    ASSERT_TRUE(eventually([&] { return client_->saverWindow().has_value(); }, 3s)) << output();
    std::this_thread::sleep_for(500ms);
    EXPECT_FALSE(dialogShown()) << "keys from before the cover woke the saver";
    EXPECT_NE(output().find("another program holds the pointer;"), std::string::npos) << output();
    EXPECT_EQ(eventsOfTheOther(), 0);
    // The dialog gets only what is typed into it.
    xdotool({"key", "space"});
    ASSERT_TRUE(eventually([&] { return dialogShown(); }, 3s)) << output();
    xdotool({"type", "--delay", "10", "guarded"});
    xdotool({"key", "Return"});
    EXPECT_EQ(saver_->waitForExit(5s), 0) << output();
}

struct EndCase {
    const char* name;
    int signal;
    bool toTheGroup;  // else to the guardian alone
};

void PrintTo(const EndCase& end, std::ostream* out) {
    *out << end.name;
}

class e2eGuardianEnd : public e2eGuardian, public testing::WithParamInterface<EndCase> {
  protected:
    // The desktop shows again where the saver was (beside the other
    // program's window).
    bool desktopShows() {
        const platform::Image screen = client_->screenshot();
        for (int y = 0; y < topRows; ++y) {
            for (int x = 140; x < screenWidth; ++x) {
                if (screen.at(x, y) != desktopAt(x, y)) return false;
            }
        }
        return true;
    }
};

// The shell's way to stop the saver (kill -- -PGID), Ctrl+C in its terminal,
// the terminal closed, and killing outright: each gives the desktop back.
TEST_P(e2eGuardianEnd, ASignalGivesTheDesktopBack) {
    const int signal = GetParam().signal;
    startSaver();
    // The saver draws: a column has sunk.
    ASSERT_TRUE(eventually([&] { return !desktopShows(); }, 5s)) << output();
    const std::optional<pid_t> child = childOf(saver_->pid());
    ASSERT_TRUE(child.has_value()) << output();
    ASSERT_EQ(kill(GetParam().toTheGroup ? -saver_->pid() : saver_->pid(), signal), 0);
    EXPECT_TRUE(eventually([&] { return desktopShows(); }, 1s)) << output();
    EXPECT_EQ(saver_->waitForExit(1s), 128 + signal) << output();
    EXPECT_TRUE(eventually([&] { return processGone(*child); }, 1s)) << "the saver's child is left";
    EXPECT_TRUE(client_->grabKeyboard()) << "the keyboard is still held";
    client_->ungrabKeyboard();
}

INSTANTIATE_TEST_SUITE_P(Signals, e2eGuardianEnd,
                         testing::Values(EndCase{"TermToTheGroup", SIGTERM, true},
                                         EndCase{"IntToTheGroup", SIGINT, true}, EndCase{"HupToTheGroup", SIGHUP, true},
                                         EndCase{"KillToTheGroup", SIGKILL, true},
                                         EndCase{"TermToTheGuardian", SIGTERM, false}),
                         [](const testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// A SINKWELL_GUARDIAN_FD set by whoever starts the saver: the saver says it
// is ignored and runs under a guardian of its own, which relocks a crash.
enum class ForgedLink { NothingOpen, APipe, ASocketOfTheParent };

struct ForgedCase {
    const char* name;
    ForgedLink link;
};

void PrintTo(const ForgedCase& forged, std::ostream* out) {
    *out << forged.name;
}

class e2eGuardianForgedLink : public e2eGuardian, public testing::WithParamInterface<ForgedCase> {};

TEST_P(e2eGuardianForgedLink, IsIgnoredAndAGuardianOfItsOwnRelocksACrash) {
    int ends[2] = {-1, -1};
    switch (GetParam().link) {
        case ForgedLink::NothingOpen: startSaver("999"); break;
        case ForgedLink::APipe:
            ASSERT_EQ(pipe(ends), 0);
            startSaver(std::to_string(ends[1]), ends[1]);
            break;
        case ForgedLink::ASocketOfTheParent:
            // The test is the saver's parent and holds the other end: only
            // the program its parent runs gives the forgery away.
            ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends), 0);
            startSaver(std::to_string(ends[1]), ends[1]);
            break;
    }
    EXPECT_NE(output().find("is no link from a guardian"), std::string::npos) << output();
    std::this_thread::sleep_for(1500ms);  // a few columns have sunk
    crashAndExpectANewSaver(SIGKILL);
    unlockWithThePassword();
    for (int end : ends) {
        if (end >= 0) close(end);
    }
}

INSTANTIATE_TEST_SUITE_P(Links, e2eGuardianForgedLink,
                         testing::Values(ForgedCase{"NothingOpen", ForgedLink::NothingOpen},
                                         ForgedCase{"APipe", ForgedLink::APipe},
                                         ForgedCase{"ASocketOfTheParent", ForgedLink::ASocketOfTheParent}),
                         [](const testing::TestParamInfo<ForgedCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
