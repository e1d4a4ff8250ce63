// The password dialog and the invalid-password box, pictured at 96 and at
// 192 dpi: on the fine screen the frame, the caption bar and the icon are
// twice as large, not only the text.
#include <gtest/gtest.h>

#include "platform/backend/png_file.h"
#include "tests/support/run_command.h"
#include "tests/support/stored_password.h"

using testing_support::CommandResult;
using testing_support::runCommand;
using testing_support::TemporaryDirectory;

namespace {

constexpr platform::Color navy = 0x000080;
constexpr platform::Color red = 0xFF0000;

platform::Rect boundsOf(const platform::Image& image, platform::Color color) {
    platform::Rect found;
    for (int y = 0; y < image.size.height; ++y) {
        for (int x = 0; x < image.size.width; ++x) {
            if (image.at(x, y) == color) found = found.unite(platform::Rect{x, y, x + 1, y + 1});
        }
    }
    return found;
}

// How many pixels of `color` run from `from` in steps of (dx, dy).
int runOf(const platform::Image& image, platform::Point from, int dx, int dy, platform::Color color) {
    int length = 0;
    for (platform::Point p = from; p.x >= 0 && p.y >= 0 && p.x < image.size.width && p.y < image.size.height &&
                                   image.at(p.x, p.y) == color;
         p = {p.x + dx, p.y + dy}) {
        ++length;
    }
    return length;
}

struct Shot {
    platform::Rect band;     // the active frame's navy: all of the window but its outline
    int outline = 0;         // the black line outside the band, at the middle of the left side
    int bandWidth = 0;       // the band there
    platform::Rect stopIcon;  // the red of the stop icon in the box
};

Shot picture(int dpi, const TemporaryDirectory& dir) {
    const std::string shot = dir.file("box-" + std::to_string(dpi) + ".png");
    dir.write("run.script", "wait 300\nkey Space\nwait 500\ntype wrong\nkey Return\nwait 500\nsnapshot " + shot + "\n");
    const int scale = dpi / 96;
    CommandResult run = runCommand({SINKWELL_BINARY, "--backend=headless", "--dpi=" + std::to_string(dpi),
                                    "--screen=" + std::to_string(640 * scale) + "x" + std::to_string(480 * scale),
                                    "--settings-dir=" + dir.path(), "--script=" + dir.file("run.script"),
                                    "--time-limit=3000", "/s"});
    EXPECT_EQ(run.status, 124) << run.err;
    std::string error;
    auto image = platform::readPng(shot, error);
    EXPECT_TRUE(image) << error;
    Shot result;
    if (!image) return result;
    result.band = boundsOf(*image, navy);
    const platform::Point middle{result.band.left, (result.band.top + result.band.bottom) / 2};
    result.outline = runOf(*image, {middle.x - 1, middle.y}, -1, 0, 0);
    result.bandWidth = runOf(*image, middle, 1, 0, navy);
    result.stopIcon = boundsOf(*image, red);
    return result;
}

}  // namespace

TEST(FineScreen, FrameCaptionAndIconOfTheBoxAreTwiceAsLargeAt192Dpi) {
    TemporaryDirectory dir;
    dir.write("control.ini", testing_support::protectedSettings("secret"));
    const Shot classic = picture(96, dir);
    const Shot fine = picture(192, dir);
    ASSERT_FALSE(classic.band.empty());
    ASSERT_FALSE(fine.band.empty());
    EXPECT_EQ(classic.outline, 1);
    EXPECT_EQ(fine.outline, 2);
    EXPECT_EQ(classic.bandWidth, 3);
    EXPECT_EQ(fine.bandWidth, 6);
    // The box's size follows the dialog units, which follow the font: about twice.
    EXPECT_NEAR(fine.band.width(), 2 * classic.band.width(), classic.band.width() / 8);
    EXPECT_NEAR(fine.band.height(), 2 * classic.band.height(), classic.band.height() / 8);
    // The icon is drawn whole at twice its size.
    EXPECT_EQ(fine.stopIcon.width(), 2 * classic.stopIcon.width());
    EXPECT_EQ(fine.stopIcon.height(), 2 * classic.stopIcon.height());
}
