// The saver on a wlroots compositor (a headless sway of the test's own): it
// covers every output, sinks the picture the output showed, keeps every key
// and click from the other clients, and asks for the password as on X.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "child_process.h"
#include "sway_session.h"
#include "tests/support/run_command.h"
#include "tests/support/stored_password.h"
#include "x_test_display.h"

namespace {

using namespace std::chrono_literals;
using e2e::eventually;
using e2e::readFile;
using platform::Color;
using platform::Image;

// What the victim paints once told to: a screenshot with it shows the desktop.
constexpr Color victimRepaint = 0x00FF00;
constexpr int slideStep = 5;

bool contains(const Image& screen, Color color) {
    for (Color pixel : screen.pixels) {
        if (pixel == color) return true;
    }
    return false;
}

// A column of a program killed while it composed a slide into the screen:
// rows of the slide's new place above rows of its old one. Every pixel is
// black or the picture's own, moved down by a whole number of slides.
bool isTornColumn(const Image& screen, const Image& before, int x) {
    for (int y = 0; y < screen.size.height; ++y) {
        const Color pixel = screen.at(x, y);
        bool found = pixel == 0;
        for (int sunk = 0; sunk <= y && !found; sunk += slideStep) found = before.at(x, y - sunk) == pixel;
        if (!found) return false;
    }
    return true;
}

// "" when every column of `screen` is `before` moved down under a black top
// whose height is a whole number of slides; otherwise the first fault. Counts
// the columns (one pixel wide) that have sunk. With `tornBand`, one band of
// side-by-side columns may be torn, as a program killed in the middle of a
// slide leaves it.
std::string sinkFault(const Image& screen, const Image& before, int& sunkColumns, bool tornBand = false) {
    sunkColumns = 0;
    std::optional<int> tornFrom;
    std::optional<int> tornTo;
    if (!(screen.size == before.size)) {
        return "the screenshot is " + std::to_string(screen.size.width) + "x" + std::to_string(screen.size.height) +
               ", the picture before " + std::to_string(before.size.width) + "x" + std::to_string(before.size.height);
    }
    const int height = screen.size.height;
    for (int x = 0; x < screen.size.width; ++x) {
        bool matched = false;
        for (int sunk = 0; sunk <= height && !matched; sunk += slideStep) {
            if (sunk > 0 && screen.at(x, sunk - 1) != 0) break;
            matched = true;
            for (int y = sunk; y < height && matched; ++y) matched = screen.at(x, y) == before.at(x, y - sunk);
            if (matched && sunk > 0) ++sunkColumns;
        }
        if (matched) continue;
        const bool bandGoesOn = !tornTo || *tornTo == x - 1;
        if (tornBand && bandGoesOn && isTornColumn(screen, before, x)) {
            if (!tornFrom) tornFrom = x;
            tornTo = x;
            continue;
        }
        return "column " + std::to_string(x) + " is not the picture moved down under black" +
               (tornFrom ? " (columns " + std::to_string(*tornFrom) + " to " + std::to_string(*tornTo) + " are torn)" : "");
    }
    return "";
}

// A dialog's white face in the middle of the screen, which the victim's
// picture never has.
bool dialogShown(const Image& screen) {
    return screen.at(screen.size.width / 2, screen.size.height / 2 + 40) == 0xFFFFFF;
}

// The invalid-password box shows its stop sign's pure red, which the
// victim's picture never has.
bool invalidBoxShown(const Image& screen) {
    return contains(screen, 0xFF0000);
}

class e2eWaylandSaver : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::string why = e2e::swayUnavailable(); !why.empty()) GTEST_SKIP() << why;
        // Readable by the session's user, who runs the saver.
        ASSERT_EQ(mkdir(scratch_.file("settings").c_str(), 0755), 0);
    }

    // Starts sway and the victim, and takes the picture the saver will sink.
    void startSession(const e2e::SwayOptions& options = {}) {
        sway_ = std::make_unique<e2e::SwaySession>(scratch_, options);
        ASSERT_EQ(sway_->failure(), "");
        victim_ = sway_->start({SINKWELL_WAYLAND_VICTIM}, "victim.log");
        ASSERT_TRUE(eventually([&] { return victimSaid("ready"); }, e2e::watchdog)) << victimOutput();
        takePicture();
    }

    // The picture the sinking output shows once the victim has settled at
    // the size sway tiles it to.
    void takePicture() {
        std::optional<Image> shot;
        ASSERT_TRUE(eventually(
            [&] {
                std::optional<Image> again = sway_->screenshot("HEADLESS-1");
                const bool same = shot && again && again->pixels == shot->pixels;
                shot = again;
                return same;
            },
            e2e::watchdog));
        before_ = *shot;
    }

    void startSaver(const std::vector<std::string>& extra = {}) {
        std::vector<std::string> argv = {SINKWELL_BINARY, "--backend=wayland", "--settings-dir=" + scratch_.file("settings")};
        argv.insert(argv.end(), extra.begin(), extra.end());
        argv.push_back("/s");
        saver_ = sway_->start(argv, "saver.log");
    }

    // Waits until the saver has sunk at least `columns` columns of the picture.
    void expectSinking(int columns) {
        std::string fault = "no screenshot";
        int sunk = 0;
        EXPECT_TRUE(eventually(
            [&] {
                std::optional<Image> shot = sway_->screenshot("HEADLESS-1");
                fault = shot ? sinkFault(*shot, before_, sunk) : "grim failed";
                return fault.empty() && sunk >= columns;
            },
            e2e::watchdog))
            << fault << ", " << sunk << " columns sunk\n"
            << saverOutput();
    }

    // Kills the program the saver's guardian runs; its process id.
    pid_t killTheProgram() {
        std::optional<pid_t> program;
        EXPECT_TRUE(eventually([&] { return (program = e2e::childOf(saver_->pid())).has_value(); }, e2e::watchdog));
        if (program) {
            EXPECT_EQ(kill(*program, SIGKILL), 0);
        }
        return program.value_or(-1);
    }

    bool victimSaid(const std::string& words) { return victimOutput().find(words) != std::string::npos; }
    std::string victimOutput() { return readFile(scratch_.file("victim.log")); }
    std::string saverOutput() { return readFile(scratch_.file("saver.log")); }

    // `shots` screenshots in a row, none of them showing the victim's repaint.
    void expectTheVictimHidden(int shots) {
        for (int shot = 0; shot < shots; ++shot) {
            std::optional<Image> screen = sway_->screenshot();
            ASSERT_TRUE(screen);
            EXPECT_FALSE(contains(*screen, victimRepaint)) << "screenshot " << shot << " shows the victim";
        }
    }
    // Not one key or click of the typing since the victim said `before`
    // reached it while locked.
    void expectNothingReachedTheVictim(const std::string& before) {
        const std::string during = victimOutput().substr(before.size());
        EXPECT_EQ(during.find("key\n"), std::string::npos) << during;
        EXPECT_EQ(during.find("button\n"), std::string::npos) << during;
    }
    // With the invalid-password box up: dismissed, the dialog asked for
    // again, and the right password ends the saver.
    void unlockAfterTheInvalidBox() {
        ASSERT_TRUE(sway_->type({"-k", "Return"}));
        ASSERT_TRUE(sway_->type({"-k", "space"}));
        ASSERT_TRUE(eventually([&] { return dialogShown(*sway_->screenshot("HEADLESS-1")); }, e2e::watchdog))
            << saverOutput();
        ASSERT_TRUE(sway_->type({"SinkWell", "-k", "Return"}));
        EXPECT_EQ(saver_->waitForExit(e2e::watchdog), 0) << saverOutput();
    }

    testing_support::TemporaryDirectory scratch_;
    std::unique_ptr<e2e::SwaySession> sway_;
    std::unique_ptr<e2e::ChildProcess> victim_;
    std::unique_ptr<e2e::ChildProcess> saver_;
    Image before_;
};

TEST_F(e2eWaylandSaver, CoversSinksKeepsInputAndEndsOnlyOnTheRightPassword) {
    scratch_.write("settings/control.ini", testing_support::protectedSettings("sinkwell"));
    startSession();
    startSaver();
    expectSinking(4);

    // The victim repaints itself from now on, and keys and clicks are typed
    // at the screen: none of it may get through.
    const std::string victimBefore = victimOutput();
    kill(victim_->pid(), SIGUSR1);
    ASSERT_TRUE(eventually([&] { return victimSaid("repainted"); }, e2e::watchdog)) << victimOutput();
    // A click wakes it, as a key does.
    ASSERT_TRUE(sway_->point({"move", "300", "20", "click"}));
    std::optional<Image> asked;
    ASSERT_TRUE(eventually([&] { return (asked = sway_->screenshot()) && dialogShown(*asked); }, e2e::watchdog))
        << saverOutput();
    EXPECT_FALSE(invalidBoxShown(*asked));

    ASSERT_TRUE(sway_->type({"not it", "-k", "Return"}));
    std::optional<Image> refused;
    EXPECT_TRUE(eventually([&] { return (refused = sway_->screenshot()) && invalidBoxShown(*refused); }, e2e::watchdog))
        << "the invalid-password box came up\n"
        << saverOutput();
    expectTheVictimHidden(10);
    EXPECT_TRUE(saver_->running()) << saverOutput();

    ASSERT_TRUE(sway_->type({"-k", "Return"}));
    ASSERT_TRUE(sway_->type({"-k", "space"}));
    ASSERT_TRUE(eventually([&] { return dialogShown(*sway_->screenshot()); }, e2e::watchdog)) << saverOutput();
    // Return held a moment, as a hand holds it: its release comes while the
    // saver still covers the screen, and goes nowhere else.
    ASSERT_TRUE(sway_->type({"SinkWell", "-P", "Return", "-s", "300", "-p", "Return"}));
    EXPECT_EQ(saver_->waitForExit(e2e::watchdog), 0) << saverOutput();
    expectNothingReachedTheVictim(victimBefore);
    // Nor the release of the Return held.
    EXPECT_EQ(victimOutput().substr(victimBefore.size()).find("key release\n"), std::string::npos) << victimOutput();
}

// The guardian holds the lock, not the program it runs: killed, the program
// leaves every output covered with its last frame and no key or click for
// anyone else, and the program started again asks for the password.
TEST_F(e2eWaylandSaver, AKilledSaverLeavesTheLockHeldAndTheNextOneAsksForThePassword) {
    scratch_.write("settings/control.ini", testing_support::protectedSettings("sinkwell"));
    startSession();
    ASSERT_EQ(sway_->run({e2e::findProgram("swaymsg"), "create_output"}, e2e::watchdog), 0);
    startSaver();
    expectSinking(4);
    const std::string victimBefore = victimOutput();
    kill(victim_->pid(), SIGUSR1);
    ASSERT_TRUE(eventually([&] { return victimSaid("repainted"); }, e2e::watchdog)) << victimOutput();

    // Killed with nothing on its screen but the picture: every shot shows
    // the picture sinking under black on the one output and black on the
    // other, until the program started again goes on from there.
    const pid_t first = killTheProgram();
    for (int shot = 0; shot < 10; ++shot) {
        std::optional<Image> sinking = sway_->screenshot("HEADLESS-1");
        std::optional<Image> other = sway_->screenshot("HEADLESS-2");
        ASSERT_TRUE(sinking && other);
        int sunk = 0;
        EXPECT_EQ(sinkFault(*sinking, before_, sunk, true), "") << "screenshot " << shot << "\n" << saverOutput();
        EXPECT_TRUE(std::all_of(other->pixels.begin(), other->pixels.end(), [](Color pixel) { return pixel == 0; }))
            << "HEADLESS-2 shows a pixel that is not black in screenshot " << shot;
    }
    EXPECT_NE(saverOutput().find("starting the saver again"), std::string::npos) << saverOutput();
    std::optional<pid_t> second;
    ASSERT_TRUE(eventually([&] { return (second = e2e::childOf(saver_->pid())) && *second != first; }, e2e::watchdog));
    // Killed again, with keys and a click on their way while no program runs.
    killTheProgram();
    ASSERT_TRUE(sway_->type({"x"}));
    ASSERT_TRUE(sway_->point({"move", "30", "20", "click"}));
    expectTheVictimHidden(5);
    ASSERT_TRUE(eventually([&] { return e2e::childOf(saver_->pid()) && *e2e::childOf(saver_->pid()) != *second; }, e2e::watchdog));

    // The program started again knows the password the first one read. The
    // key and the click may have come after it had the screen, and woken it.
    std::this_thread::sleep_for(500ms);
    if (!dialogShown(*sway_->screenshot("HEADLESS-1"))) {
        ASSERT_TRUE(sway_->type({"-k", "space"}));
    }
    ASSERT_TRUE(eventually([&] { return dialogShown(*sway_->screenshot("HEADLESS-1")); }, e2e::watchdog)) << saverOutput();
    ASSERT_TRUE(sway_->type({"-k", "Return"}));
    std::optional<Image> refused;
    EXPECT_TRUE(eventually([&] { return (refused = sway_->screenshot()) && invalidBoxShown(*refused); }, e2e::watchdog))
        << "a wrong password brought up the invalid-password box\n"
        << saverOutput();
    unlockAfterTheInvalidBox();
    expectNothingReachedTheVictim(victimBefore);
}

// A program frozen in its run (SIGSTOP) reads nothing: the guardian goes on
// covering every output and keeping every key and click from the others,
// more of them than the link to the program holds, and the program thawed
// takes the password as before.
TEST_F(e2eWaylandSaver, AFrozenSaverLeavesTheLockHeldAndThawedTakesThePassword) {
    scratch_.write("settings/control.ini", testing_support::protectedSettings("sinkwell"));
    startSession();
    startSaver();
    expectSinking(1);
    const std::string victimBefore = victimOutput();
    kill(victim_->pid(), SIGUSR1);
    ASSERT_TRUE(eventually([&] { return victimSaid("repainted"); }, e2e::watchdog)) << victimOutput();
    std::optional<pid_t> program;
    ASSERT_TRUE(eventually([&] { return (program = e2e::childOf(saver_->pid())).has_value(); }, e2e::watchdog));
    ASSERT_EQ(kill(*program, SIGSTOP), 0);
    ASSERT_TRUE(sway_->type({std::string(400, 'x')}));
    ASSERT_TRUE(sway_->point({"move", "300", "20", "click", "move", "30", "200", "click"}));
    expectTheVictimHidden(5);
    EXPECT_TRUE(saver_->running()) << saverOutput();

    // Thawed, it reads what the link kept: a key woke it, and the rest went
    // into the password, which is wrong then.
    ASSERT_EQ(kill(*program, SIGCONT), 0);
    ASSERT_TRUE(eventually([&] { return dialogShown(*sway_->screenshot("HEADLESS-1")); }, e2e::watchdog))
        << saverOutput();
    ASSERT_TRUE(sway_->type({"-k", "Return"}));
    EXPECT_TRUE(eventually([&] { return invalidBoxShown(*sway_->screenshot()); }, e2e::watchdog)) << saverOutput();
    unlockAfterTheInvalidBox();
    EXPECT_EQ(saverOutput().find("starting the saver again"), std::string::npos) << saverOutput();
    expectNothingReachedTheVictim(victimBefore);
}

// A dialog up when the program dies answers to nothing: the guardian blacks
// it out rather than leave a password box that takes no password.
TEST_F(e2eWaylandSaver, AKilledSaversDialogIsBlackedOut) {
    scratch_.write("settings/control.ini", testing_support::protectedSettings("sinkwell"));
    startSession();
    startSaver();
    expectSinking(1);
    ASSERT_TRUE(sway_->type({"-k", "space"}));
    ASSERT_TRUE(eventually([&] { return dialogShown(*sway_->screenshot("HEADLESS-1")); }, e2e::watchdog)) << saverOutput();
    killTheProgram();
    EXPECT_TRUE(eventually(
        [&] {
            const Image screen = *sway_->screenshot("HEADLESS-1");
            return screen.at(screen.size.width / 2, screen.size.height / 2 + 40) == 0;
        },
        e2e::watchdog))
        << saverOutput();
}

// A signal ends the guardian, and it gives the session back: the victim
// shows again.
TEST_F(e2eWaylandSaver, ASignalToTheGuardianGivesTheSessionBack) {
    startSession();
    startSaver();
    expectSinking(1);
    kill(victim_->pid(), SIGUSR1);
    ASSERT_TRUE(eventually([&] { return victimSaid("repainted"); }, e2e::watchdog)) << victimOutput();
    const std::optional<pid_t> program = e2e::childOf(saver_->pid());
    ASSERT_TRUE(program);
    kill(saver_->pid(), SIGTERM);
    EXPECT_EQ(saver_->waitForExit(e2e::watchdog), 128 + SIGTERM) << saverOutput();
    EXPECT_TRUE(eventually([&] { return contains(*sway_->screenshot("HEADLESS-1"), victimRepaint); }, e2e::watchdog));
    EXPECT_NE(kill(*program, 0), 0) << "the guardian's child still runs";
}

// The program hangs in its checks before it asks for the screen (its font
// configuration is a pipe nobody writes): the guardian locks without it,
// and keeps the lock until a signal ends it.
TEST_F(e2eWaylandSaver, AProgramThatHangsInItsChecksIsLockedWithoutWaitingForIt) {
    startSession();
    const std::string fonts = scratch_.file("fonts.conf");
    ASSERT_EQ(mkfifo(fonts.c_str(), 0600), 0);
    // The session's user reads it.
    ASSERT_EQ(chmod(fonts.c_str(), 0666), 0);
    saver_ = sway_->start({SINKWELL_BINARY, "--backend=wayland", "--settings-dir=" + scratch_.file("settings"), "/s"},
                          "saver.log", {{"FONTCONFIG_FILE", fonts}});
    ASSERT_TRUE(eventually(
        [&] {
            return saverOutput().find("sinkwell: the saver's program has not asked for the screen within 3 s; the "
                                      "screen is locked without waiting for it\n") != std::string::npos;
        },
        e2e::watchdog))
        << saverOutput();
    const std::optional<pid_t> program = e2e::childOf(saver_->pid());
    ASSERT_TRUE(program) << "the hanging program is gone: " << saverOutput();

    // The victim repaints itself and keys are typed: none of it gets through.
    const std::string victimBefore = victimOutput();
    kill(victim_->pid(), SIGUSR1);
    ASSERT_TRUE(eventually([&] { return victimSaid("repainted"); }, e2e::watchdog)) << victimOutput();
    ASSERT_TRUE(sway_->type({"typed", "-k", "Return"}));
    expectTheVictimHidden(5);
    EXPECT_EQ(victimOutput().substr(victimBefore.size()).find("key\n"), std::string::npos) << victimOutput();
    EXPECT_TRUE(saver_->running()) << saverOutput();

    kill(saver_->pid(), SIGTERM);
    EXPECT_EQ(saver_->waitForExit(e2e::watchdog), 128 + SIGTERM) << saverOutput();
    EXPECT_TRUE(eventually([&] { return kill(*program, 0) != 0; }, e2e::watchdog)) << "the guardian's child still runs";
    EXPECT_TRUE(eventually([&] { return contains(*sway_->screenshot("HEADLESS-1"), victimRepaint); }, e2e::watchdog));
}

// One buffer pixel is one output pixel at every scale, fractional too (on
// an output whose size the scale divides: sway 1.7 gives layer surfaces
// whole logical sizes).
struct ScaleCase {
    const char* name;
    const char* scale;
    int width;
};

// The case shows by its name in the test list, not by its bytes, which hold
// addresses that differ from run to run.
void PrintTo(const ScaleCase& scale, std::ostream* out) {
    *out << scale.name;
}


class e2eWaylandScale : public e2eWaylandSaver, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(e2eWaylandScale, SinksThePictureExactly) {
    startSession({.width = GetParam().width, .scale = GetParam().scale});
    startSaver();
    expectSinking(4);
}

INSTANTIATE_TEST_SUITE_P(Scales, e2eWaylandScale,
                         ::testing::Values(ScaleCase{"One", "1", 1024}, ScaleCase{"Two", "2", 1024},
                                           ScaleCase{"OneAndAHalf", "1.5", 1020}),
                         [](const ::testing::TestParamInfo<ScaleCase>& info) { return std::string(info.param.name); });

// The pointer wakes it by distance, as on X: the first move notes where it
// rests, and it wakes once the pointer is more than 3 pixels (across plus
// down) from there, on any output.
struct PointerCase {
    const char* name;
    bool secondOutput;
    // Where the pointer rests before the saver starts.
    std::vector<std::string> rest;
};

// The case shows by its name in the test list, not by its bytes, which hold
// addresses that differ from run to run.
void PrintTo(const PointerCase& pointer, std::ostream* out) {
    *out << pointer.name;
}


class e2eWaylandPointer : public e2eWaylandSaver, public ::testing::WithParamInterface<PointerCase> {};

TEST_P(e2eWaylandPointer, MovedFarEnoughItWakesTheSaver) {
    startSession();
    if (GetParam().secondOutput) {
        ASSERT_EQ(sway_->run({e2e::findProgram("swaymsg"), "create_output"}, e2e::watchdog), 0);
    }
    // Where the pointer goes, the focus follows, and the victim's title
    // shows it: the picture is taken again.
    ASSERT_TRUE(sway_->point(GetParam().rest));
    takePicture();
    startSaver();
    expectSinking(1);
    ASSERT_TRUE(sway_->point({"move", "1", "1", "move", "1", "0"}));
    EXPECT_TRUE(saver_->running()) << "3 pixels do not wake it\n" << saverOutput();
    ASSERT_TRUE(sway_->point({"move", "2", "0"}));
    EXPECT_EQ(saver_->waitForExit(e2e::watchdog), 0) << saverOutput();
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, e2eWaylandPointer,
    ::testing::Values(PointerCase{"OnTheSinkingOutput", false, {"to", "500", "400"}},
                      // HEADLESS-2, 1920x1080, lies right of the sinking 1024x768 one.
                      PointerCase{"OnAnotherOutput", true, {"--extent", "2944x1080", "to", "1500", "500"}}),
    [](const ::testing::TestParamInfo<PointerCase>& info) { return std::string(info.param.name); });

// The guardian covers an output created while locked itself: also while
// the program it runs is frozen (SIGSTOP) and does nothing.
struct CreatedOutputCase {
    const char* name;
    bool programFrozen;
};

void PrintTo(const CreatedOutputCase& created, std::ostream* out) {
    *out << created.name;
}

class e2eWaylandCreatedOutput : public e2eWaylandSaver, public ::testing::WithParamInterface<CreatedOutputCase> {};

TEST_P(e2eWaylandCreatedOutput, IsCoveredAtOnce) {
    startSession();
    startSaver();
    expectSinking(1);
    std::optional<pid_t> program;
    ASSERT_TRUE(eventually([&] { return (program = e2e::childOf(saver_->pid())).has_value(); }, e2e::watchdog));
    if (GetParam().programFrozen) {
        ASSERT_EQ(kill(*program, SIGSTOP), 0);
    }
    ASSERT_EQ(sway_->run({e2e::findProgram("swaymsg"), "create_output"}, e2e::watchdog), 0);
    std::string why = "no screenshot of HEADLESS-2";
    EXPECT_TRUE(eventually(
        [&] {
            std::optional<Image> added = sway_->screenshot("HEADLESS-2");
            if (!added) return false;
            for (Color pixel : added->pixels) {
                if (pixel != 0) {
                    why = "HEADLESS-2 shows a pixel that is not black";
                    return false;
                }
            }
            return true;
        },
        e2e::watchdog))
        << why << "\n"
        << saverOutput();
    if (GetParam().programFrozen) kill(*program, SIGCONT);
}

INSTANTIATE_TEST_SUITE_P(Programs, e2eWaylandCreatedOutput,
                         ::testing::Values(CreatedOutputCase{"Running", false}, CreatedOutputCase{"Frozen", true}),
                         [](const ::testing::TestParamInfo<CreatedOutputCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(e2eWaylandSaver, ASecondLockerIsRefused) {
    startSession();
    startSaver();
    expectSinking(1);
    // Another saver of this session finds the first one's instance lock; any
    // other locker (here one that looks for the lock elsewhere) is refused by
    // the compositor's input inhibitor, which one client holds at a time.
    struct Case {
        const char* name;
        std::map<std::string, std::optional<std::string>> environment;
        int status;
        const char* said;
    };
    const std::string socket = scratch_.file("runtime") + "/" + sway_->waylandDisplay();
    const Case cases[] = {
        {"another saver", {}, 0, "another saver runs"},
        {"another locker", {{"XDG_RUNTIME_DIR", scratch_.path()}, {"WAYLAND_DISPLAY", socket}}, 1,
         "another program holds the Wayland input inhibitor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string log = std::string(c.name) + ".log";
        auto second = sway_->start({SINKWELL_BINARY, "--backend=wayland", "/s"}, log, c.environment);
        EXPECT_EQ(second->waitForExit(e2e::watchdog), c.status) << readFile(scratch_.file(log));
        EXPECT_NE(readFile(scratch_.file(log)).find(c.said), std::string::npos) << readFile(scratch_.file(log));
    }
    EXPECT_TRUE(saver_->running()) << saverOutput();
    expectSinking(2);
}

TEST_F(e2eWaylandSaver, ACompositorThatOffersNoWayToLockIsRefused) {
    if (e2e::findProgram("weston").empty()) GTEST_SKIP() << "weston is missing (scripts/install-deps installs it)";
    sway_ = std::make_unique<e2e::SwaySession>(scratch_, e2e::SwayOptions{.compositor = e2e::Compositor::Weston});
    ASSERT_EQ(sway_->failure(), "");
    startSaver();
    EXPECT_EQ(saver_->waitForExit(e2e::watchdog), 2) << saverOutput();
    // Said before anything else: no screen copy was tried.
    EXPECT_EQ(saverOutput(),
              "sinkwell: the Wayland compositor at wayland-1 offers neither ext_session_lock_v1 nor "
              "zwlr_layer_shell_v1 with zwlr_input_inhibit_manager_v1: the saver cannot lock it and does not start\n");
}

// Configure mode shows its dialog as a window of its own, which the
// compositor places; Escape cancels it as anywhere.
TEST_F(e2eWaylandSaver, ConfigureModeShowsItsDialogAsAWindowOfItsOwn) {
    sway_ = std::make_unique<e2e::SwaySession>(scratch_);
    ASSERT_EQ(sway_->failure(), "");
    // The backend by default in a session without X.
    auto configure = sway_->start({SINKWELL_BINARY, "--settings-dir=" + scratch_.file("settings"), "/c"}, "saver.log");
    std::string tree;
    EXPECT_TRUE(eventually(
        [&] {
            sway_->run({e2e::findProgram("swaymsg"), "-t", "get_tree"}, e2e::watchdog);
            tree = readFile(scratch_.file("run.log"));
            return tree.find("\"name\": \"Configure Sinkwell\"") != std::string::npos;
        },
        e2e::watchdog))
        << saverOutput();
    // Floating at its own size, in the middle of the screen, which shows
    // the dialog's white face.
    EXPECT_NE(tree.find("\"type\": \"floating_con\""), std::string::npos);
    EXPECT_TRUE(eventually([&] { return dialogShown(*sway_->screenshot()); }, e2e::watchdog)) << saverOutput();
    ASSERT_TRUE(sway_->type({"-k", "Escape"}));
    EXPECT_EQ(configure->waitForExit(e2e::watchdog), 1) << saverOutput();
}

}  // namespace
