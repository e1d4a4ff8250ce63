// The saver as a user meets it: the real program on a real X server, driven
// with xdotool and looked at through screenshots and the window tree.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "child_process.h"
#include "password/scrambler.h"
#include "platform/backend/memory_surface.h"
#include "platform/backend/png_file.h"
#include "tests/support/run_command.h"
#include "x_test_display.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr int screenWidth = 640;
constexpr int screenHeight = 480;
// The saver's layout on this screen: 80 columns, each sinking 5 rows a slide.
constexpr int columnWidth = 8;
constexpr int slideStep = 5;
constexpr platform::Color intruderColor = 0xFF0000;

// The picture beneath the saver: every row differs from the next, nothing
// in it is black or the intruders' pure red.
platform::Color pictureAt(int x, int y) {
    const platform::Color red = static_cast<platform::Color>(40 + (x * 3) % 180);
    const platform::Color green = static_cast<platform::Color>(30 + (y * 211) % 220);
    const platform::Color blue = static_cast<platform::Color>(((x / 16 + y / 16) % 2) != 0 ? 200 : 90);
    return (red << 16) | (green << 8) | blue;
}

platform::Image picture() {
    platform::Image image{platform::Size{screenWidth, screenHeight}, {}};
    for (int y = 0; y < screenHeight; ++y) {
        for (int x = 0; x < screenWidth; ++x) image.pixels.push_back(pictureAt(x, y));
    }
    return image;
}

// "" when every column is the picture moved down under a black top whose
// height is a whole number of slides; otherwise the first fault. Counts the
// columns that have sunk.
std::string sunkColumnsFault(const platform::Image& screen, int& sunkColumns) {
    sunkColumns = 0;
    if (screen.size != platform::Size{screenWidth, screenHeight}) return "the screenshot has the wrong size";
    for (int left = 0; left < screenWidth; left += columnWidth) {
        int sunk = 0;
        while (sunk < screenHeight && screen.at(left, sunk) == 0) ++sunk;
        if (sunk % slideStep != 0)
            return "column at x=" + std::to_string(left) + " has " + std::to_string(sunk) + " black rows";
        if (sunk > 0) ++sunkColumns;
        for (int x = left; x < left + columnWidth; ++x) {
            for (int y = 0; y < screenHeight; ++y) {
                const platform::Color expected = y < sunk ? 0 : pictureAt(x, y - sunk);
                if (screen.at(x, y) != expected) {
                    return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") of the column sunk by " +
                           std::to_string(sunk) + " is wrong";
                }
            }
        }
    }
    return "";
}

bool containsColor(const platform::Image& screen, platform::Color color) {
    for (platform::Color pixel : screen.pixels) {
        if (pixel == color) return true;
    }
    return false;
}

// One X server, one saver on it, and the test's own client.
class e2eSaverOnX : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server_.started()) << "Xvfb did not start (is the xvfb package installed?)";
        client_ = std::make_unique<TestClient>(server_.name());
        ASSERT_TRUE(client_->connected());
        client_->paintRoot(picture());
        ASSERT_EQ(mkdir(scratch_.file("settings").c_str(), 0700), 0);
    }

    ChildOptions saverOptions(const std::string& log) const { return onDisplay(server_.name(), scratch_, log); }

    std::vector<std::string> saverCommand() const {
        return {SINKWELL_BINARY, "--settings-dir=" + scratch_.file("settings"), "/s"};
    }

    // Starts the saver and waits until its window shows.
    void startSaver() {
        saver_ = std::make_unique<ChildProcess>(saverCommand(), saverOptions("saver.log"));
        ASSERT_TRUE(eventually([&] { return client_->saverWindow().has_value(); }, watchdog))
            << "no saver window appeared; the saver said: " << saverOutput();
        // The first frame follows the window at once; let a few slides pass.
    }

    void xdotool(const std::vector<std::string>& arguments) {
        const std::string program = findProgram("xdotool");
        ASSERT_FALSE(program.empty()) << "xdotool is not installed";
        std::vector<std::string> argv{program};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        ChildOptions options;
        options.environment["DISPLAY"] = server_.name();
        EXPECT_EQ(runToEnd(argv, options, 5s), 0) << "xdotool failed";
    }

    std::string saverOutput() const { return readFile(scratch_.file("saver.log")); }

    // Options for a saver on a machine that had its dialog font at the last
    // run, which remembered it, and has none now.
    ChildOptions fontlessSaverOptions() {
        ChildOptions options = saverOptions("saver.log");
        options.environment["XDG_CACHE_HOME"] = scratch_.file("cache");
        ChildOptions earlier = options;
        earlier.outputFile = scratch_.file("earlier.log");
        scratch_.write("wake.script", "wait 300\nkey Space\n");
        EXPECT_EQ(runToEnd({SINKWELL_BINARY, "--backend=headless", "--script=" + scratch_.file("wake.script"),
                            "--settings-dir=" + scratch_.file("settings"), "/s"},
                           earlier, 10s),
                  0)
            << readFile(scratch_.file("earlier.log"));
        EXPECT_TRUE(std::filesystem::exists(scratch_.file("cache/sinkwell/dialog-font")));
        options.environment["FONTCONFIG_FILE"] = fontlessConfiguration();
        return options;
    }

    // A font configuration that knows no font at all; its path.
    std::string fontlessConfiguration() {
        scratch_.write("fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig><dir>" + scratch_.file("no-fonts") +
                                         "</dir><cachedir>" + scratch_.file("font-cache") +
                                         "</cachedir></fontconfig>\n");
        return scratch_.file("fonts.conf");
    }

    // True when the saver is the topmost mapped window.
    bool saverOnTop() {
        std::vector<::Window> stack = client_->mappedTopLevels();
        std::optional<::Window> saver = client_->saverWindow();
        return saver && !stack.empty() && stack.back() == *saver;
    }

    XvfbServer server_;
    testing_support::TemporaryDirectory scratch_;
    std::unique_ptr<TestClient> client_;
    std::unique_ptr<ChildProcess> saver_;
};

TEST_F(e2eSaverOnX, SinksColumnsOverTheDesktopWithTheCursorHidden) {
    ASSERT_FALSE(client_->cursorInvisible()) << "the default cursor should show before the saver starts";
    startSaver();
    ASSERT_TRUE(client_->overrideRedirect(*client_->saverWindow()));

    // A screenshot can fall between the copies of one frame; one of those
    // taken until a few slides have passed shows a whole frame.
    std::string fault = "no screenshot taken";
    int sunkColumns = 0;
    EXPECT_TRUE(eventually(
        [&] {
            fault = sunkColumnsFault(client_->screenshot(), sunkColumns);
            return fault.empty() && sunkColumns >= 4;
        },
        5s))
        << (fault.empty() ? std::to_string(sunkColumns) + " columns sunk" : fault);
    EXPECT_TRUE(client_->cursorInvisible()) << "the saver should hide the cursor";
    EXPECT_TRUE(saver_->running()) << saverOutput();
}

struct WakeCase {
    const char* name;
    std::vector<std::vector<std::string>> actions;  // xdotool commands, one after the other
    bool ends;
};

void PrintTo(const WakeCase& wake, std::ostream* out) {
    *out << wake.name;
}

class e2eSaverWakeUp : public e2eSaverOnX, public testing::WithParamInterface<WakeCase> {};

TEST_P(e2eSaverWakeUp, EndsOnlyOnRealInput) {
    startSaver();
    for (const std::vector<std::string>& action : GetParam().actions) {
        xdotool(action);
        // A move is done once the server has the pointer there; the saver
        // reads the moves in the order the server made them.
        if (action.front() == "mousemove") {
            const std::pair<int, int> target{std::stoi(action.at(1)), std::stoi(action.at(2))};
            ASSERT_TRUE(eventually([&] { return client_->pointer() == target; }, 2s)) << action.at(1);
        }
    }
    if (GetParam().ends) {
        EXPECT_EQ(saver_->waitForExit(3s), 0) << saverOutput();
    } else {
        EXPECT_FALSE(saver_->waitForExit(1s).has_value()) << "the saver ended: " << saverOutput();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Input, e2eSaverWakeUp,
    testing::Values(WakeCase{"KeyPress", {{"key", "a"}}, true}, WakeCase{"ShiftKey", {{"key", "shift"}}, true},
                    WakeCase{"LeftButton", {{"click", "1"}}, true}, WakeCase{"RightButton", {{"click", "3"}}, true},
                    // The first move sets where the pointer rests; the
                    // second goes 10 pixels from there.
                    WakeCase{"MoveOfTenPixels", {{"mousemove", "100", "100"}, {"mousemove", "110", "100"}}, true},
                    // Three pixels (two right, one down) is a nudge of the desk.
                    WakeCase{"MoveOfThreePixels", {{"mousemove", "100", "100"}, {"mousemove", "102", "101"}}, false},
                    // The wheel is no button of the saver's.
                    WakeCase{"WheelTurn", {{"click", "4"}, {"click", "5"}}, false}),
    [](const testing::TestParamInfo<WakeCase>& info) { return std::string(info.param.name); });

TEST_F(e2eSaverOnX, SecondSaverLeavesAtOnceWithoutAWindow) {
    startSaver();
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(runToEnd(saverCommand(), saverOptions("second.log"), 3s), 0) << readFile(scratch_.file("second.log"));
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
    // The first saver's window and the black cover beneath it, no more.
    EXPECT_EQ(client_->mappedTopLevels().size(), 2u);
    EXPECT_TRUE(saver_->running());
}

TEST_F(e2eSaverOnX, CoversAnOverrideRedirectWindowMappedAboveIt) {
    startSaver();
    client_->showWindow(100, 100, 200, 150, intruderColor, true);
    EXPECT_TRUE(eventually([&] { return saverOnTop(); }, 2s)) << "the intruder stays above the saver";
    // What the intruder drew is drawn over again, not left on the screen.
    EXPECT_TRUE(eventually([&] { return !containsColor(client_->screenshot(), intruderColor); }, 2s));
    EXPECT_TRUE(saver_->running()) << saverOutput();
}

TEST_F(e2eSaverOnX, CoversANormalWindowUnderAWindowManager) {
    ASSERT_FALSE(findProgram("openbox").empty()) << "openbox is not installed";
    Openbox manager(server_, *client_, scratch_.path());
    ASSERT_TRUE(manager.ready()) << "openbox manages no windows: " << manager.log();
    startSaver();

    ::Window intruder = client_->showWindow(50, 50, 300, 200, intruderColor, false);
    // The manager frames the window and maps it; then the frame is raised
    // to the top, as a manager does on a click or an activation.
    ::Window frame = 0;
    ASSERT_TRUE(eventually(
        [&] {
            frame = client_->topLevelOf(intruder);
            return frame != 0 && frame != intruder;
        },
        3s))
        << "openbox did not frame the window";
    XRaiseWindow(client_->display(), frame);
    client_->sync();
    EXPECT_TRUE(eventually([&] { return saverOnTop(); }, 2s));
    EXPECT_TRUE(eventually([&] { return !containsColor(client_->screenshot(), intruderColor); }, 2s));
    EXPECT_TRUE(saver_->running()) << saverOutput();
}

TEST_F(e2eSaverOnX, KeyPressedDuringTheSaverReachesNoOtherProgram) {
    // A window of another program that has the focus before the saver starts.
    ::Window other = client_->showWindow(10, 10, 100, 100, 0x00FF00, true);
    XSelectInput(client_->display(), other, KeyPressMask);
    XSetInputFocus(client_->display(), other, RevertToParent, CurrentTime);
    client_->sync();
    startSaver();
    xdotool({"key", "b"});
    EXPECT_EQ(saver_->waitForExit(3s), 0) << saverOutput();
    client_->sync();
    XEvent event;
    EXPECT_FALSE(XCheckTypedWindowEvent(client_->display(), other, KeyPress, &event));
}

TEST_F(e2eSaverOnX, LocksOnceAKeyboardHeldForASecondIsFree) {
    ASSERT_TRUE(client_->grabKeyboard());
    saver_ = std::make_unique<ChildProcess>(saverCommand(), saverOptions("saver.log"));
    // Nothing shows while another program has the keyboard.
    EXPECT_FALSE(eventually([&] { return client_->saverWindow().has_value(); }, 1s)) << saverOutput();
    client_->ungrabKeyboard();
    ASSERT_TRUE(eventually([&] { return client_->saverWindow().has_value(); }, 3s)) << saverOutput();
    xdotool({"key", "c"});
    EXPECT_EQ(saver_->waitForExit(3s), 0) << saverOutput();
}

TEST_F(e2eSaverOnX, DoesNotLockWhileAnotherProgramKeepsTheKeyboard) {
    ASSERT_TRUE(client_->grabKeyboard());
    saver_ = std::make_unique<ChildProcess>(saverCommand(), saverOptions("saver.log"));
    bool shown = false;
    std::optional<int> status;
    // Watched for 5 seconds, the keyboard held all the while.
    eventually(
        [&] {
            shown = shown || client_->saverWindow().has_value();
            if (!status) status = saver_->waitForExit(0ms);
            return false;
        },
        5s, 5ms);
    client_->ungrabKeyboard();
    EXPECT_FALSE(shown) << "the saver showed a window without the keyboard";
    ASSERT_TRUE(status.has_value()) << "the saver still runs";
    EXPECT_NE(*status, 0);
    EXPECT_NE(saverOutput().find("sinkwell: another program holds the keyboard: not locking"), std::string::npos)
        << saverOutput();
}

TEST_F(e2eSaverOnX, WithoutAnyFontCoversNothingAndSaysWhy) {
    saver_ = std::make_unique<ChildProcess>(saverCommand(), fontlessSaverOptions());
    bool shown = false;
    eventually(
        [&] {
            shown = shown || client_->saverWindow().has_value();
            return !saver_->running();
        },
        5s, 5ms);
    EXPECT_FALSE(shown) << "the saver covered the screen without a font for its password dialog";
    EXPECT_EQ(saver_->waitForExit(0ms), 2) << saverOutput();
    EXPECT_NE(saverOutput().find("sinkwell: no font for the password dialog"), std::string::npos) << saverOutput();
}

// The checks come before the grabs: held by another program all the while,
// the keyboard is never even asked for, and the refusal is the font's.
TEST_F(e2eSaverOnX, WithoutAnyFontRefusesBeforeItAsksForTheKeyboard) {
    ASSERT_TRUE(client_->grabKeyboard());
    saver_ = std::make_unique<ChildProcess>(saverCommand(), fontlessSaverOptions());
    EXPECT_EQ(saver_->waitForExit(5s), 2) << saverOutput();
    client_->ungrabKeyboard();
    EXPECT_NE(saverOutput().find("sinkwell: no font for the password dialog"), std::string::npos) << saverOutput();
    EXPECT_EQ(saverOutput().find("holds the keyboard"), std::string::npos) << saverOutput();
}

TEST_F(e2eSaverOnX, DoesNotLockWhileTheWindowManagersMenuIsOpen) {
    ASSERT_FALSE(findProgram("openbox").empty()) << "openbox is not installed";
    Openbox manager(server_, *client_, scratch_.path());
    ASSERT_TRUE(manager.ready()) << "openbox manages no windows: " << manager.log();
    // A right click on the desktop opens openbox's root menu, which then has
    // the keyboard: a screen covered now would send its keys to the menu.
    xdotool({"mousemove", "300", "300", "click", "3"});
    const auto menuHasTheKeyboard = [&] {
        if (!client_->grabKeyboard()) return true;
        client_->ungrabKeyboard();
        return false;
    };
    ASSERT_TRUE(eventually(menuHasTheKeyboard, 2s)) << "the menu did not take the keyboard";
    saver_ = std::make_unique<ChildProcess>(saverCommand(), saverOptions("saver.log"));
    bool shown = false;
    eventually(
        [&] {
            shown = shown || client_->saverWindow().has_value();
            return !saver_->running();
        },
        10s, 5ms);
    EXPECT_FALSE(shown) << "the saver covered the screen while the menu had the keyboard";
    EXPECT_EQ(saver_->waitForExit(0ms), 1) << saverOutput();
    // The menu holds both, and the message says so.
    EXPECT_NE(saverOutput().find("another program holds the keyboard and the pointer: not locking"), std::string::npos)
        << saverOutput();
}

TEST_F(e2eSaverOnX, EndsWithAMessageWhenTheDisplayGoesAway) {
    startSaver();
    client_.reset();  // the test's own connection would die with the server too
    server_.kill();
    EXPECT_EQ(saver_->waitForExit(watchdog), 1) << saverOutput();
    EXPECT_NE(saverOutput().find("sinkwell: the X display went away"), std::string::npos) << saverOutput();
}

// How many of the columns have some black at their top.
int sunkColumnCount(const platform::Image& screen) {
    int sunk = 0;
    for (int left = 0; left < screenWidth; left += columnWidth) sunk += screen.at(left, 0) == 0 ? 1 : 0;
    return sunk;
}

// The middle of the screen shows a dialog's white face.
bool dialogShown(const platform::Image& screen) {
    return screen.at(screenWidth / 2, screenHeight / 2 + 40) == 0xFFFFFF;
}

// The invalid-password box shows its stop sign, whose pure red the picture
// beneath never has.
bool invalidBoxShown(const platform::Image& screen) {
    return containsColor(screen, 0xFF0000);
}

TEST_F(e2eSaverOnX, AskedForItsPasswordItEndsOnlyOnTheRightOne) {
    char stored[] = "Open Sesame";
    ScramblePassword(stored);
    std::ofstream(scratch_.file("settings/control.ini"))
        << "[ScreenSaver]\r\nPassword=" << stored << "\r\n[ScreenSaver.Sinkwell]\r\nPWProtected=1\r\n";
    startSaver();
    ASSERT_TRUE(eventually([&] { return sunkColumnCount(client_->screenshot()) > 0; }, 3s)) << "the saver sinks";
    xdotool({"key", "space"});
    ASSERT_TRUE(eventually([&] { return dialogShown(client_->screenshot()); }, 3s)) << saverOutput();
    // The dialog is drawn into the saver's own window: that and the black
    // cover beneath it stay the only ones.
    EXPECT_EQ(client_->mappedTopLevels().size(), 2u);
    const platform::Image asked = client_->screenshot();
    EXPECT_TRUE(eventually([&] { return sunkColumnCount(client_->screenshot()) > sunkColumnCount(asked); }, 3s))
        << "the saver sinks on behind the dialog";
    EXPECT_FALSE(invalidBoxShown(asked));

    xdotool({"type", "--delay", "20", "not it"});
    xdotool({"key", "Return"});
    platform::Image refused;
    EXPECT_TRUE(eventually([&] { return invalidBoxShown(refused = client_->screenshot()); }, 3s))
        << "the invalid-password box came up";
    if (const char* shots = std::getenv("SINKWELL_E2E_SHOTS")) {
        std::string error;
        platform::writePng(std::string(shots) + "/x11-enter-password.png", asked, error);
        platform::writePng(std::string(shots) + "/x11-invalid-password.png", refused, error);
    }
    xdotool({"key", "Return"});
    // Both dialogs are gone, and nothing of them is left on the screen.
    std::string fault = "no screenshot taken";
    int sunk = 0;
    EXPECT_TRUE(eventually([&] { return (fault = sunkColumnsFault(client_->screenshot(), sunk)).empty(); }, 3s))
        << fault;
    EXPECT_TRUE(saver_->running()) << saverOutput();

    xdotool({"key", "space"});
    ASSERT_TRUE(eventually([&] { return dialogShown(client_->screenshot()); }, 3s)) << saverOutput();
    xdotool({"type", "--delay", "20", "OPEN sesame"});
    xdotool({"key", "Return"});
    EXPECT_EQ(saver_->waitForExit(3s), 0) << saverOutput();
}

// The saver's drawing calls as its trace shows them, one a line.
struct Drawn {
    bool copy;  // BitBlt of a column onto itself; else a PatBlt
    int x, y, width, height, sourceX, sourceY;
};

std::vector<Drawn> drawingCalls(const std::string& trace, size_t upTo = std::string::npos) {
    std::vector<Drawn> calls;
    std::istringstream lines(trace.substr(0, upTo));
    std::string line;
    while (std::getline(lines, line)) {
        unsigned dest = 0, source = 0, rop = 0;
        Drawn call{};
        if (std::sscanf(line.c_str(), "BitBlt(0x%x, %d, %d, %d, %d, 0x%x, %d, %d, 0x%x)", &dest, &call.x, &call.y,
                        &call.width, &call.height, &source, &call.sourceX, &call.sourceY, &rop) == 9 &&
            dest == source && rop == 0x00CC0020) {
            call.copy = true;
            calls.push_back(call);
        } else if (std::sscanf(line.c_str(), "PatBlt(0x%x, %d, %d, %d, %d, 0x%x)", &dest, &call.x, &call.y, &call.width,
                               &call.height, &rop) == 6 &&
                   rop == 0x00000042) {
            calls.push_back(call);
        }
    }
    return calls;
}

// How many of `calls`, drawn in memory over the picture, give `screen`
// exactly; none when no number of them does.
std::optional<size_t> callsShown(const std::vector<Drawn>& calls, const platform::Image& screen) {
    platform::MemorySurface drawn(platform::Size{screenWidth, screenHeight});
    drawn.putImage(picture(), {0, 0});
    const platform::Rect all{0, 0, screenWidth, screenHeight};
    for (size_t done = 0;; ++done) {
        if (drawn.read(all).pixels == screen.pixels) return done;
        if (done == calls.size()) return std::nullopt;
        const Drawn& call = calls[done];
        const platform::Size size{std::max(0, call.width), std::max(0, call.height)};
        if (call.copy) {
            drawn.copyWithin(platform::Rect::fromSize({call.sourceX, call.sourceY}, size), {call.x, call.y});
        } else {
            drawn.fill(platform::Rect::fromSize({call.x, call.y}, size), 0);
        }
    }
}

struct DialogCase {
    const char* name;
    bool dialog;  // the password dialog is shown and cancelled midway
};

void PrintTo(const DialogCase& run, std::ostream* out) {
    *out << run.name;
}

class e2eSaverPicture : public e2eSaverOnX, public testing::WithParamInterface<DialogCase> {};

// Whether or not a dialog came up over it for a while, the saver's window
// shows exactly what its drawing calls make of the picture.
TEST_P(e2eSaverPicture, IsWhatItsDrawingMakesOfTheDesktop) {
    std::ofstream(scratch_.file("settings/control.ini"))
        << "[ScreenSaver.Sinkwell]\r\nPWProtected=" << (GetParam().dialog ? 1 : 0) << "\r\n";
    const std::string traceFile = scratch_.file("trace.txt");
    std::vector<std::string> command = saverCommand();
    command.insert(command.begin() + 1, "--trace=" + traceFile);
    saver_ = std::make_unique<ChildProcess>(command, saverOptions("saver.log"));
    ASSERT_TRUE(eventually([&] { return client_->saverWindow().has_value(); }, watchdog)) << saverOutput();
    // Waits until the trace shows `more` drawing calls than it has now or,
    // with `since`, than it had when the first line starting so was written.
    auto drawsOn = [&](size_t more, const char* since = nullptr) {
        const size_t now = drawingCalls(readFile(traceFile)).size();
        return eventually(
            [&] {
                const std::string trace = readFile(traceFile);
                const size_t mark = since == nullptr ? std::string::npos : trace.find(since);
                if (since != nullptr && mark == std::string::npos) return false;
                const size_t before = since == nullptr ? now : drawingCalls(trace, mark).size();
                return drawingCalls(trace).size() >= before + more;
            },
            watchdog);
    };
    ASSERT_TRUE(drawsOn(20)) << "the saver hardly drew";
    if (GetParam().dialog) {
        xdotool({"key", "space"});
        ASSERT_TRUE(eventually([&] { return dialogShown(client_->screenshot()); }, watchdog)) << saverOutput();
        ASSERT_TRUE(drawsOn(8)) << "the saver does not draw on behind the dialog";
        xdotool({"key", "Escape"});
        ASSERT_TRUE(drawsOn(8, "EndDialog(")) << "the saver does not draw on after the dialog";
    }

    // A call's line goes into the trace once the call has returned, by when
    // the server may have drawn it: the trace read just after a screenshot
    // can still lack the last calls it shows. It only grows, so it is read
    // again until some number of its calls makes the screenshot.
    const platform::Image screen = client_->screenshot();
    std::string trace;
    std::optional<size_t> shown;
    eventually(
        [&] {
            trace = readFile(traceFile);
            shown = callsShown(drawingCalls(trace), screen);
            return shown.has_value();
        },
        watchdog);
    ASSERT_TRUE(shown.has_value()) << "the screen is not the picture after any number of the saver's drawing calls";
    EXPECT_GE(*shown, 20u) << "the saver hardly drew";
    if (GetParam().dialog) {
        const size_t dismissed = trace.find("EndDialog(");
        ASSERT_NE(dismissed, std::string::npos) << "no dialog came and went";
        EXPECT_GT(*shown, drawingCalls(trace, dismissed).size()) << "the screen misses the calls after the dialog";
    }
    EXPECT_TRUE(saver_->running()) << saverOutput();
}

INSTANTIATE_TEST_SUITE_P(Runs, e2eSaverPicture,
                         testing::Values(DialogCase{"WithoutADialog", false},
                                         DialogCase{"WithADialogShownAndDismissedMidway", true}),
                         [](const testing::TestParamInfo<DialogCase>& info) { return std::string(info.param.name); });

// Sets the size of the X screen, as a monitor added or a new resolution does.
void resizeScreen(const std::string& display, int width, int height) {
    const std::string xrandr = findProgram("xrandr");
    ASSERT_FALSE(xrandr.empty()) << "xrandr is not installed";
    ChildOptions options;
    options.environment["DISPLAY"] = display;
    // Xvfb's one output keeps its mode, so xrandr complains; the screen still changes.
    runToEnd({xrandr, "--fb", std::to_string(width) + "x" + std::to_string(height)}, options, 5s);
}

TEST(e2eSaverOnAGrowingScreen, CoversTheNewAreaBlackAtOnce) {
    // The server can grow back to the size it started with.
    XvfbServer server(1024, 768);
    ASSERT_TRUE(server.started());
    TestClient client(server.name());
    resizeScreen(server.name(), screenWidth, screenHeight);
    ASSERT_EQ(client.screenshot().size, (platform::Size{screenWidth, screenHeight}));
    client.paintRoot(picture());  // tiled over any new area of the root
    testing_support::TemporaryDirectory scratch;
    ChildProcess saver({SINKWELL_BINARY, "--settings-dir=" + scratch.path(), "/s"},
                       onDisplay(server.name(), scratch, "saver.log"));
    ASSERT_TRUE(eventually([&] { return client.saverWindow().has_value(); }, 5s))
        << readFile(scratch.file("saver.log"));

    resizeScreen(server.name(), 1024, 768);
    auto newAreaBlack = [&] {
        platform::Image screen = client.screenshot();
        if (screen.size != platform::Size{1024, 768}) return false;
        for (int y = 0; y < 768; ++y) {
            for (int x = 0; x < 1024; ++x) {
                if ((x >= screenWidth || y >= screenHeight) && screen.at(x, y) != 0) return false;
            }
        }
        return true;
    };
    EXPECT_TRUE(eventually(newAreaBlack, 2s)) << "the desktop shows where the screen grew";
    EXPECT_TRUE(saver.running()) << readFile(scratch.file("saver.log"));
}

TEST(e2eSaverWithoutX, RefusesToStartWithoutADisplay) {
    testing_support::TemporaryDirectory scratch;
    ChildOptions options;
    options.environment["DISPLAY"] = std::nullopt;
    options.environment["XDG_RUNTIME_DIR"] = scratch.path();
    options.outputFile = scratch.file("saver.log");
    EXPECT_EQ(runToEnd({SINKWELL_BINARY, "/s"}, options, 5s), 2);
    EXPECT_NE(readFile(scratch.file("saver.log")).find("there is no X display to run on (DISPLAY is not set)"),
              std::string::npos)
        << readFile(scratch.file("saver.log"));
}

}  // namespace
}  // namespace e2e
