// The saver on a display split into two monitors (RandR 1.5 monitors, as
// `xrandr --setmonitor` makes them): it sinks the primary one, covers the
// other black, and puts its dialogs on the primary one, where the pointer
// shows over them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <thread>

#include "child_process.h"
#include "password/scrambler.h"
#include "tests/support/run_command.h"
#include "x_test_display.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

// Two monitors side by side; the primary one is on the right, so that its
// top-left corner is not the root's.
constexpr int monitorWidth = 640;
constexpr int monitorHeight = 480;
const platform::Rect leftMonitor{0, 0, monitorWidth, monitorHeight};
const platform::Rect primaryMonitor{monitorWidth, 0, 2 * monitorWidth, monitorHeight};

// Nothing in the desktop is black, white or the caption's navy.
platform::Image desktop() {
    platform::Image image{platform::Size{2 * monitorWidth, monitorHeight}, {}};
    for (int y = 0; y < monitorHeight; ++y) {
        for (int x = 0; x < 2 * monitorWidth; ++x) {
            image.pixels.push_back(0x402010u + 0x010000u * static_cast<unsigned>(x % 150) +
                                   0x000100u * static_cast<unsigned>(y % 150));
        }
    }
    return image;
}

// The smallest rectangle holding every pixel of `color`; empty when none.
platform::Rect boundsOf(const platform::Image& screen, platform::Color color) {
    platform::Rect bounds;
    for (int y = 0; y < screen.size.height; ++y) {
        for (int x = 0; x < screen.size.width; ++x) {
            if (screen.at(x, y) == color) bounds = bounds.unite(platform::Rect{x, y, x + 1, y + 1});
        }
    }
    return bounds;
}

// The first pixel of `area` that is not black, as text; "" when all are.
std::string notBlack(const platform::Image& screen, const platform::Rect& area) {
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            if (screen.at(x, y) != 0) return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
    }
    return "";
}

// A display of two monitors, the primary one on the right, with a protected
// saver's settings.
class e2eTwoMonitors : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server.started()) << "Xvfb did not start (is the xvfb package installed?)";
        client = std::make_unique<TestClient>(server.name());
        ASSERT_TRUE(client->connected());
        client->paintRoot(desktop());
        ASSERT_EQ(mkdir(scratch.file("settings").c_str(), 0700), 0);
        char stored[] = "monitors";
        ScramblePassword(stored);
        std::ofstream(scratch.file("settings/control.ini"))
            << "[ScreenSaver]\r\nPassword=" << stored << "\r\n[ScreenSaver.Sinkwell]\r\nPWProtected=1\r\n";
        options.environment["DISPLAY"] = server.name();
        options.environment["XDG_RUNTIME_DIR"] = scratch.path();
        options.outputFile = scratch.file("tools.log");
        run({"xrandr", "--setmonitor", "left", "640/170x480/130+0+0", "none"});
        run({"xrandr", "--setmonitor", "*right", "640/170x480/130+640+0", "none"});
    }

    void run(const std::vector<std::string>& argv) {
        std::vector<std::string> command = argv;
        command[0] = findProgram(argv[0]);
        ASSERT_FALSE(command[0].empty()) << argv[0] << " is not installed";
        EXPECT_EQ(runToEnd(command, options, 5s), 0) << readFile(scratch.file("tools.log"));
    }

    void startSaver() {
        ChildOptions saverOptions = options;
        saverOptions.outputFile = scratch.file("saver.log");
        saver = std::make_unique<ChildProcess>(
            std::vector<std::string>{SINKWELL_BINARY, "--settings-dir=" + scratch.file("settings"), "/s"},
            saverOptions);
        ASSERT_TRUE(eventually([&] { return client->saverWindow().has_value(); }, 5s)) << saverOutput();
    }

    std::string saverOutput() const { return readFile(scratch.file("saver.log")); }

    // The password dialog shows, wholly on the primary monitor, with nothing
    // of the desktop on the other one; `screen` is what showed.
    void expectTheDialogOnThePrimaryMonitor(platform::Image& screen) {
        ASSERT_TRUE(eventually(
            [&] {
                screen = client->screenshot();
                return !boundsOf(screen, 0xFFFFFF).empty();
            },
            5s))
            << "no dialog: " << saverOutput();
        // The whole dialog, its caption too, is drawn.
        ASSERT_TRUE(eventually(
            [&] {
                screen = client->screenshot();
                return !boundsOf(screen, 0x000080).empty();
            },
            5s));
        const platform::Rect face = boundsOf(screen, 0xFFFFFF);
        const platform::Rect caption = boundsOf(screen, 0x000080);
        EXPECT_TRUE(primaryMonitor.containsRect(face.unite(caption)))
            << "the dialog spans " << face.left << ".." << face.right << " x " << caption.top << ".." << face.bottom;
        // Centred on the primary monitor, give or take the rounding of its size.
        EXPECT_NEAR((face.left + face.right) / 2, (primaryMonitor.left + primaryMonitor.right) / 2, 4);
        EXPECT_EQ(notBlack(screen, leftMonitor), "") << "the desktop shows on the other monitor";
    }

    void unlock() {
        run({"xdotool", "type", "--delay", "20", "monitors"});
        run({"xdotool", "key", "Return"});
        EXPECT_EQ(saver->waitForExit(5s), 0) << saverOutput();
    }

    XvfbServer server{2 * monitorWidth, monitorHeight};
    std::unique_ptr<TestClient> client;
    testing_support::TemporaryDirectory scratch;
    ChildOptions options;
    std::unique_ptr<ChildProcess> saver;
};

TEST_F(e2eTwoMonitors, PasswordDialogLiesOnThePrimaryMonitorAndTheOtherShowsNoDesktop) {
    startSaver();
    // The saver draws: the first gap of a sunk column shows on the primary monitor.
    ASSERT_TRUE(eventually(
        [&] {
            const platform::Image shot = client->screenshot();
            return !boundsOf(shot, 0).intersect(primaryMonitor).empty();
        },
        5s))
        << saverOutput();
    EXPECT_EQ(notBlack(client->screenshot(), leftMonitor), "") << "the desktop shows on the other monitor";

    run({"xdotool", "key", "space"});
    platform::Image screen;
    expectTheDialogOnThePrimaryMonitor(screen);
    const platform::Rect face = boundsOf(screen, 0xFFFFFF);

    // The pointer shows over the dialog, so that its buttons can be aimed at,
    // and not over the saver.
    EXPECT_TRUE(client->cursorInvisible());
    run({"xdotool", "mousemove", std::to_string((face.left + face.right) / 2), std::to_string(face.bottom - 4)});
    EXPECT_TRUE(eventually([&] { return !client->cursorInvisible(); }, 2s)) << "no pointer over the dialog";
    run({"xdotool", "mousemove", std::to_string(primaryMonitor.left + 5), "5"});
    EXPECT_TRUE(eventually([&] { return client->cursorInvisible(); }, 2s)) << "a pointer over the saver";
    unlock();
}

// The pointer moved on the other monitor moves on the saver's screen too.
TEST_F(e2eTwoMonitors, AMoveOnTheOtherMonitorWakesTheSaver) {
    run({"xdotool", "mousemove", "200", "200"});
    startSaver();
    // The first move notes where the pointer rests; the second, once the
    // server has made the first, goes 40 px.
    run({"xdotool", "mousemove", "201", "200"});
    ASSERT_TRUE(eventually([&] { return client->pointer() == std::pair<int, int>{201, 200}; }, 2s));
    run({"xdotool", "mousemove", "241", "200"});
    platform::Image screen;
    expectTheDialogOnThePrimaryMonitor(screen);
    unlock();
}

TEST(e2eMonitors, EveryXScreenIsCoveredBlack) {
    XvfbServer server(320, 240, 2);
    ASSERT_TRUE(server.started()) << "Xvfb did not start (is the xvfb package installed?)";
    TestClient client(server.name());
    ASSERT_TRUE(client.connected());
    ASSERT_EQ(ScreenCount(client.display()), 2);
    const ::Window otherRoot = RootWindow(client.display(), 1);
    XSetWindowBackground(client.display(), otherRoot, 0xFFFFFF);
    XClearWindow(client.display(), otherRoot);
    client.sync();
    ASSERT_NE(notBlack(client.screenshot(otherRoot), platform::Rect{0, 0, 320, 240}), "");

    testing_support::TemporaryDirectory scratch;
    ChildProcess saver({SINKWELL_BINARY, "--settings-dir=" + scratch.path(), "/s"},
                       onDisplay(server.name(), scratch, "saver.log"));
    ASSERT_TRUE(eventually([&] { return client.saverWindow().has_value(); }, 5s))
        << readFile(scratch.file("saver.log"));
    EXPECT_TRUE(eventually(
        [&] {
            return notBlack(client.screenshot(otherRoot), {0, 0, 320, 240}).empty();
        },
        3s))
        << "the other X screen shows its desktop";
}

}  // namespace
}  // namespace e2e
