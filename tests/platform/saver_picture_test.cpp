// What the saver sinks: the screen, the wallpaper alone, or a picture of the
// user's scaled to cover the screen.
#include <gtest/gtest.h>

#include "platform/backend/saver_picture.h"
#include "platform/backend/png_file.h"
#include "tests/support/run_command.h"
#include "tests/support/sunk_picture.h"

using platform::Image;
using platform::scaledToCover;
using platform::Size;
using testing_support::runCommand;
using testing_support::TemporaryDirectory;

// The scaling is checked pixel by pixel on tiny pictures whose results can be worked out by hand.
// The remaining tests run the real program as a child process and judge it by its exit status, its
// error text and the snapshot its script saves. The expected picture for the user's own file comes
// from scaledToCover, so that test relies on the scaling checked first.
TEST(SaverPicture, ScaledToCoverKeepsTheAspectAndCutsTheMiddleOut) {
    constexpr platform::Color A = 0xAA0000, B = 0x00BB00, C = 0x0000CC, D = 0xDDDDDD;
    struct Case {
        const char* name;
        Image picture;
        Size screen;
        std::vector<platform::Color> expected;
    };
    // The larger of the two ratios sets the scale, and the surplus is cut equally from both sides.
    // The 1 by 4 picture on a 3 by 2 screen grows by 3 to 3 by 12, of which rows 5 and 6 remain.
    // Their centres, 5.5 / 3 and 6.5 / 3, fall in picture rows 1 and 2, hence B and C.
    const Case cases[] = {
        {"the screen's size", {{2, 2}, {A, B, C, D}}, {2, 2}, {A, B, C, D}},
        {"half the size: each pixel twice each way", {{2, 2}, {A, B, C, D}}, {4, 4},
         {A, A, B, B, A, A, B, B, C, C, D, D, C, C, D, D}},
        // Each screen pixel's centre falls on a corner of four picture pixels:
        // the one below and to the right.
        {"twice the size: every other pixel", {{4, 2}, {A, B, C, D, B, C, D, A}}, {2, 1}, {C, A}},
        {"wider than the screen: the sides are cut", {{4, 1}, {A, B, C, D}}, {2, 1}, {B, C}},
        {"taller than the screen: top and bottom are cut", {{1, 4}, {A, B, C, D}}, {3, 2}, {B, B, B, C, C, C}},
        {"a wide picture on a tall screen: it grows to the height", {{2, 1}, {A, B}}, {2, 2}, {A, B, A, B}},
    };
    for (const Case& c : cases) {
        const Image scaled = scaledToCover(c.picture, c.screen);
        // The pixel list alone would not tell a 2 by 1 result from a 1 by 2 one.
        EXPECT_EQ(scaled.size, c.screen) << c.name;
        EXPECT_EQ(scaled.pixels, c.expected) << c.name;
    }
}

namespace {

// Puts the column and the row into separate bytes, so each pixel is unique while both sides are at
// most 255 and a shifted or wrongly scaled picture cannot pass for the right one. The first pixel
// is 0x010140.
Image gradient(Size size) {
    Image image{size, {}};
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            image.pixels.push_back(static_cast<platform::Color>((x + 1) << 16 | (y + 1) << 8 | 0x40));
        }
    }
    return image;
}

}  // namespace

// On the headless screen: the saver sinks what --picture says, the virtual
// screen's background as its wallpaper.
TEST(SaverPicture, TheSaverSinksTheChosenPicture) {
    TemporaryDirectory dir;
    const Image background = gradient({160, 120});
    const Image own = gradient({40, 30});
    std::string error;
    ASSERT_TRUE(platform::writePng(dir.file("background.png"), background, error)) << error;
    ASSERT_TRUE(platform::writePng(dir.file("own.png"), own, error)) << error;
    // The snapshot is asked for before the key press.
    dir.write("run.script", "wait 3000\nsnapshot " + dir.file("shot.png") + "\nkey Space\n");
    struct Case {
        std::string picture;
        Image expected;
    };
    // The user's picture is 40 by 30 and grows by 4 both ways to 160 by 120, so nothing of it is
    // cut.
    const Case cases[] = {
        {"wallpaper", background},
        {dir.file("own.png"), scaledToCover(own, {160, 120})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        auto run = runCommand({SINKWELL_BINARY, "--picture=" + c.picture, "--background=" + dir.file("background.png"),
                               "--settings-dir=" + dir.path(), "--script=" + dir.file("run.script"), "/s"});
        // Both rows save to the same shot.png, so going on after a failed run could compare the
        // picture of the row before.
        ASSERT_EQ(run.status, 0) << run.err;
        auto shot = platform::readPng(dir.file("shot.png"), error);
        ASSERT_TRUE(shot) << error;
        EXPECT_EQ(testing_support::sunkPictureFault(*shot, c.expected, 1), "");
    }
}

TEST(SaverPicture, AFileThatIsNoPictureIsRefused) {
    TemporaryDirectory dir;
    dir.write("not.png", "plain text");
    // The name ends in .png, so only the contents can give the file away.
    auto run = runCommand({SINKWELL_BINARY, "--backend=headless", "--picture=" + dir.file("not.png"), "/s"});
    EXPECT_EQ(run.status, 2);
    // Searching backwards from position 0 matches only at the very start. The rest of the message
    // is left open.
    EXPECT_EQ(run.err.rfind("sinkwell: --picture takes screen, wallpaper or a PNG file; cannot read ", 0), 0u) << run.err;
}
