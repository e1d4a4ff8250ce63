// What the saver sinks on X with --picture: the wallpaper a setter published
// on the root, else the root's own background, or a picture of the user's
// scaled to cover the screen; never anything of the windows on the screen.
#include <X11/Xatom.h>
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <thread>

#include "child_process.h"
#include "platform/backend/saver_picture.h"
#include "platform/backend/png_file.h"
#include "tests/support/run_command.h"
#include "tests/support/sunk_picture.h"
#include "x_test_display.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

// Another program's window, in a colour no picture here holds.
constexpr platform::Color victimColor = 0xFF00FF;

platform::Image pattern(platform::Size size, int seed) {
    platform::Image picture{size, {}};
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            picture.pixels.push_back(static_cast<platform::Color>(((x * seed + 30) & 0x7F) << 16 |
                                                                  ((y * 3 + seed) & 0x7F) << 8 | 0x40));
        }
    }
    return picture;
}

enum class Published { Nothing, RootPixmapId, EsetrootPixmapId };

struct PictureCase {
    const char* name;
    const char* picture;  // the value of --picture; "FILE" for a file of the test's
    Published published;
};

void PrintTo(const PictureCase& c, std::ostream* out) {
    *out << c.name;
}

class e2eSaverPictureChoice : public testing::TestWithParam<PictureCase> {};

TEST_P(e2eSaverPictureChoice, SinksThePictureAndNoPixelOfTheWindowsOnTheScreen) {
    const PictureCase& c = GetParam();
    XvfbServer server;
    ASSERT_TRUE(server.started());
    TestClient client(server.name());
    const platform::Image rootBackground = pattern({640, 480}, 5);
    const platform::Image wallpaper = pattern({640, 480}, 7);
    const platform::Image own = pattern({320, 240}, 11);
    client.paintRoot(rootBackground);
    Pixmap published = None;
    if (c.published != Published::Nothing) {
        published = client.pixmapOf(wallpaper);
        const Atom property = XInternAtom(client.display(),
                                          c.published == Published::RootPixmapId ? "_XROOTPMAP_ID" : "ESETROOT_PMAP_ID",
                                          False);
        XChangeProperty(client.display(), client.root(), property, XA_PIXMAP, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&published), 1);
    }
    client.showWindow(100, 80, 300, 200, victimColor, false);
    testing_support::TemporaryDirectory scratch;
    std::string picture = c.picture;
    platform::Image expected = c.published != Published::Nothing ? wallpaper : rootBackground;
    if (picture == "FILE") {
        std::string error;
        picture = scratch.file("own.png");
        ASSERT_TRUE(platform::writePng(picture, own, error)) << error;
        expected = platform::scaledToCover(own, {640, 480});
    }

    ChildProcess saver({SINKWELL_BINARY, "--picture=" + picture, "--settings-dir=" + scratch.path(), "/s"},
                       onDisplay(server.name(), scratch, "saver.log"));
    ASSERT_TRUE(eventually([&] { return client.saverWindow().has_value(); }, 5s)) << readFile(scratch.file("saver.log"));
    // From the moment the saver's window is there, every screenshot shows
    // the picture sinking, none anything of the other window.
    int shots = 0;
    std::string fault;
    const bool sank = eventually(
        [&] {
            const platform::Image shot = client.screenshot();
            ++shots;
            for (platform::Color pixel : shot.pixels) {
                if (pixel == victimColor) {
                    fault = "the other program's window shows, in screenshot " + std::to_string(shots);
                    return true;
                }
            }
            fault = testing_support::sunkPictureFault(shot, expected, 10);
            return fault.empty();
        },
        10s, 5ms);
    EXPECT_TRUE(sank && fault.empty()) << fault << "\n" << readFile(scratch.file("saver.log"));
    EXPECT_TRUE(saver.running()) << readFile(scratch.file("saver.log"));
    if (published != None) XFreePixmap(client.display(), published);
}

// How far down each of the 80 columns is black.
std::vector<int> blackTops(const platform::Image& shot) {
    std::vector<int> tops;
    const int columnWidth = (shot.size.width + 79) / 80;
    for (int x = 0; x < shot.size.width; x += columnWidth) {
        int black = 0;
        while (black < shot.size.height && shot.at(x, black) == 0) ++black;
        tops.push_back(black);
    }
    return tops;
}

// A saver started again after its program crashed goes on from the last
// frame: what had sunk stays sunk, over the same picture, which does not
// come back whole.
TEST(e2eSaverPictureCrash, TheNextSaverGoesOnFromTheLastFrame) {
    XvfbServer server;
    ASSERT_TRUE(server.started());
    TestClient client(server.name());
    const platform::Image wallpaper = pattern({640, 480}, 7);
    client.paintRoot(pattern({640, 480}, 5));
    Pixmap published = client.pixmapOf(wallpaper);
    XChangeProperty(client.display(), client.root(), XInternAtom(client.display(), "_XROOTPMAP_ID", False), XA_PIXMAP,
                    32, PropModeReplace, reinterpret_cast<unsigned char*>(&published), 1);
    testing_support::TemporaryDirectory scratch;
    ChildProcess saver({SINKWELL_BINARY, "--picture=wallpaper", "--settings-dir=" + scratch.path(), "/s"},
                       onDisplay(server.name(), scratch, "saver.log"));
    std::string fault;
    platform::Image before;
    ASSERT_TRUE(eventually(
        [&] { return (fault = testing_support::sunkPictureFault(before = client.screenshot(), wallpaper, 20)).empty(); },
        10s))
        << fault << "\n" << readFile(scratch.file("saver.log"));
    const std::optional<pid_t> child = childOf(saver.pid());
    ASSERT_TRUE(child.has_value());
    ASSERT_EQ(::kill(*child, SIGKILL), 0);
    ASSERT_TRUE(eventually(
        [&] {
            const std::optional<pid_t> now = childOf(saver.pid());
            return now && *now != *child;
        },
        3s))
        << readFile(scratch.file("saver.log"));
    const std::vector<int> sunkBefore = blackTops(before);
    // A few ticks of the new saver.
    std::this_thread::sleep_for(500ms);
    const platform::Image after = client.screenshot();
    EXPECT_EQ(testing_support::sunkPictureFault(after, wallpaper, 20), "");
    const std::vector<int> sunkAfter = blackTops(after);
    for (size_t column = 0; column < sunkBefore.size(); ++column) {
        EXPECT_GE(sunkAfter[column], sunkBefore[column]) << "column " << column << " came back";
    }
    XFreePixmap(client.display(), published);
}

// The program asks for its window with its picture, and is killed while the
// guardian waits for another program to let go of the keyboard: the picture
// went with the program's connection. The screen is covered all the same,
// and never shows the other program's window.
TEST(e2eSaverPictureCrash, AProgramKilledBeforeTheCoverLeavesTheScreenCovered) {
    XvfbServer server;
    ASSERT_TRUE(server.started());
    TestClient client(server.name());
    client.paintRoot(pattern({640, 480}, 5));
    Pixmap published = client.pixmapOf(pattern({640, 480}, 7));
    XChangeProperty(client.display(), client.root(), XInternAtom(client.display(), "_XROOTPMAP_ID", False), XA_PIXMAP,
                    32, PropModeReplace, reinterpret_cast<unsigned char*>(&published), 1);
    client.showWindow(100, 80, 300, 200, victimColor, false);
    TestClient holder(server.name());
    ASSERT_TRUE(holder.grabKeyboard());
    holder.sync();
    testing_support::TemporaryDirectory scratch;
    ChildProcess saver({SINKWELL_BINARY, "--picture=wallpaper", "--settings-dir=" + scratch.path(), "/s"},
                       onDisplay(server.name(), scratch, "saver.log"));
    const std::string log = scratch.file("saver.log");
    ASSERT_TRUE(eventually([&] { return readFile(log).find("waiting up to") != std::string::npos; }, 5s))
        << readFile(log);
    const std::optional<pid_t> child = childOf(saver.pid());
    ASSERT_TRUE(child.has_value()) << readFile(log);
    ASSERT_EQ(::kill(*child, SIGKILL), 0);
    // Once the program is gone the server has closed its connection, and
    // its picture with it, by the time it answers a later request.
    ASSERT_TRUE(eventually([&] { return processGone(*child); }, 3s)) << readFile(log);
    client.sync();
    holder.ungrabKeyboard();
    ASSERT_TRUE(eventually([&] { return client.saverWindow().has_value(); }, 5s)) << readFile(log);
    // A new program goes on over the cover.
    ASSERT_TRUE(eventually(
        [&] {
            const std::optional<pid_t> now = childOf(saver.pid());
            return now && *now != *child;
        },
        5s))
        << readFile(log);
    int shots = 0;
    EXPECT_EQ(screenshotsShowing(client, {victimColor}, 1s, shots), 0) << "the other program's window shows\n"
                                                                       << readFile(log);
    // The new program draws into a window that is there.
    EXPECT_EQ(readFile(log).find("X error"), std::string::npos) << readFile(log);
    EXPECT_TRUE(saver.running()) << readFile(log);
    XFreePixmap(client.display(), published);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, e2eSaverPictureChoice,
    testing::Values(PictureCase{"PublishedWallpaper", "wallpaper", Published::RootPixmapId},
                    PictureCase{"WallpaperOfAnOlderSetter", "wallpaper", Published::EsetrootPixmapId},
                    PictureCase{"TheRootsOwnBackground", "wallpaper", Published::Nothing},
                    PictureCase{"AFileScaledToCover", "FILE", Published::Nothing}),
    [](const testing::TestParamInfo<PictureCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
