// Sinkwell as a display hack of xscreensaver: it sinks the picture that
// xscreensaver-getimage put on the window it was given, at that window's
// size, and otherwise keeps out of the way: no grab, no file, gone on SIGTERM.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "child_process.h"
#include "platform/backend/png_file.h"
#include "tests/support/ordinary_user.h"
#include "tests/support/run_command.h"
#include "tests/support/sunk_picture.h"
#include "x_test_display.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

// A picture without black, every pixel told from its neighbours.
platform::Image knownPicture(platform::Size size) {
    platform::Image picture{size, {}};
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            picture.pixels.push_back(static_cast<platform::Color>(((x * 5 + 40) & 0xFF) << 16 |
                                                                  ((y * 7 + 40) & 0xFF) << 8 | 0x80));
        }
    }
    return picture;
}

std::string hexId(::Window window) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(window));
    return text;
}

class e2eHack : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server_.started());
        client_ = std::make_unique<TestClient>(server_.name());
        ASSERT_TRUE(client_->connected());
    }

    // A stand-in for xscreensaver-getimage on PATH that paints `picture` on
    // the window it is given (its last argument) as the window's background.
    void standInImageLoader(const platform::Image& picture) {
        std::string error;
        ASSERT_TRUE(platform::writePng(scratch_.file("picture.png"), picture, error)) << error;
        const std::string display = findProgram("display");
        ASSERT_FALSE(display.empty()) << "ImageMagick's display is not installed";
        std::filesystem::create_directory(scratch_.file("bin"));
        std::ofstream(scratch_.file("bin/xscreensaver-getimage"))
            << "#!/bin/sh\nfor window; do :; done\n"
            << display << " -window \"$window\" " << scratch_.file("picture.png") << "\nexit 0\n";
        ::chmod(scratch_.file("bin/xscreensaver-getimage").c_str(), 0755);
    }

    std::string hackOutput() const { return readFile(scratch_.file("hack.log")); }

    XvfbServer server_;
    std::unique_ptr<TestClient> client_;
    testing_support::TemporaryDirectory scratch_;
};

TEST_F(e2eHack, SinksThePictureOnItsWindowGrabsNothingWritesNothingAndEndsOnSigterm) {
    const platform::Image picture = knownPicture({160, 100});
    standInImageLoader(picture);
    const ::Window window = client_->showWindow(20, 30, 160, 100, 0x808080, true);
    // Every place a program of the user's might write to, empty.
    const std::vector<std::string> places = {"home", "config", "runtime", "tmp"};
    ChildOptions options = onDisplay(server_.name(), scratch_, "hack.log");
    for (const std::string& place : places) ::mkdir(scratch_.file(place).c_str(), 0700);
    options.environment["HOME"] = scratch_.file("home");
    options.environment["XDG_CONFIG_HOME"] = scratch_.file("config");
    options.environment["XDG_RUNTIME_DIR"] = scratch_.file("runtime");
    options.environment["TMPDIR"] = scratch_.file("tmp");
    options.environment["PATH"] = scratch_.file("bin") + ":" + std::getenv("PATH");
    ChildProcess hack({SINKWELL_BINARY, "--hack", "--window-id", hexId(window)}, options);

    std::string fault;
    EXPECT_TRUE(eventually([&] { return (fault = testing_support::sunkPictureFault(client_->screenshot(window), picture, 20)).empty(); }, 10s))
        << fault << "\n"
        << hackOutput();
    // Another client takes the keyboard and the pointer as it likes.
    EXPECT_TRUE(client_->grabKeyboard());
    client_->ungrabKeyboard();
    EXPECT_EQ(XGrabPointer(client_->display(), client_->root(), False, ButtonPressMask, GrabModeAsync, GrabModeAsync,
                           None, None, CurrentTime),
              GrabSuccess);
    XUngrabPointer(client_->display(), CurrentTime);
    client_->sync();
    EXPECT_TRUE(hack.running()) << hackOutput();

    ::kill(hack.pid(), SIGTERM);
    EXPECT_EQ(hack.waitForExit(5s), 128 + SIGTERM) << hackOutput();
    for (const std::string& place : places) {
        EXPECT_TRUE(std::filesystem::is_empty(scratch_.file(place))) << place << " got a file";
    }
    EXPECT_EQ(hackOutput(), "");
}

TEST_F(e2eHack, StartsAgainAtTheNewSizeWhenItsWindowChangesSize) {
    const platform::Image picture = knownPicture({160, 100});
    standInImageLoader(picture);
    const ::Window window = client_->showWindow(20, 30, 160, 100, 0x808080, true);
    ChildOptions options = onDisplay(server_.name(), scratch_, "hack.log");
    options.environment["PATH"] = scratch_.file("bin") + ":" + std::getenv("PATH");
    ChildProcess hack({SINKWELL_BINARY, "--hack", "--window-id", hexId(window)}, options);
    std::string fault;
    ASSERT_TRUE(eventually([&] { return (fault = testing_support::sunkPictureFault(client_->screenshot(window), picture, 5)).empty(); }, 10s))
        << fault << "\n"
        << hackOutput();

    // Wider by half: the picture put there again is the background tiled
    // over it, and the columns are 3 pixels wide instead of 2.
    XResizeWindow(client_->display(), window, 240, 100);
    client_->sync();
    platform::Image tiled{{240, 100}, {}};
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 240; ++x) tiled.pixels.push_back(picture.at(x % 160, y));
    }
    EXPECT_TRUE(eventually([&] { return (fault = testing_support::sunkPictureFault(client_->screenshot(window), tiled, 20)).empty(); }, 10s))
        << fault << "\n"
        << hackOutput();
    EXPECT_TRUE(hack.running()) << hackOutput();
}

// xscreensaver itself, from Debian, with the hack as its one program: asked
// to blank, it runs the hack on its full-screen window, over the desktop
// that its own xscreensaver-getimage grabbed. It runs hacks only for an
// ordinary user.
TEST_F(e2eHack, XscreensaverRunsItFullScreenOverTheDesktop) {
    const std::string xscreensaver = findProgram("xscreensaver");
    const std::string command = findProgram("xscreensaver-command");
    ASSERT_FALSE(xscreensaver.empty() || command.empty()) << "xscreensaver is not installed";
    const platform::Image desktop = knownPicture({640, 480});
    client_->paintRoot(desktop);

    ::mkdir(scratch_.file("home").c_str(), 0755);
    std::ofstream(scratch_.file("home/.xscreensaver")) << "mode: one\n"
                                                           "selected: 0\n"
                                                           "programs: sinkwell --hack --root \\n\n"
                                                           "lock: False\n"
                                                           "splash: False\n"
                                                           "fade: False\n"
                                                           "unfade: False\n"
                                                           "grabDesktopImages: True\n"
                                                           "grabVideoFrames: False\n"
                                                           "chooseRandomImages: False\n";
    ChildOptions options = onDisplay(server_.name(), scratch_, "xscreensaver.log");
    options.environment["HOME"] = scratch_.file("home");
    const std::string build = std::filesystem::path(SINKWELL_BINARY).parent_path();
    options.environment["PATH"] = build + ":" + std::getenv("PATH");
    ChildProcess daemon(testing_support::asOrdinaryUser({xscreensaver, "-no-splash", "-verbose"}, scratch_), options);

    ChildOptions asking = options;
    asking.outputFile = scratch_.file("command.log");
    ASSERT_TRUE(eventually(
        [&] {
            return runToEnd(testing_support::asOrdinaryUser({command, "-activate"}, scratch_), asking, 5s) == 0;
        },
        10s, 200ms))
        << readFile(scratch_.file("xscreensaver.log"));
    std::string fault;
    EXPECT_TRUE(eventually([&] { return (fault = testing_support::sunkPictureFault(client_->screenshot(), desktop, 20)).empty(); }, 15s))
        << fault << "\n"
        << readFile(scratch_.file("xscreensaver.log"));
}

}  // namespace
}  // namespace e2e
