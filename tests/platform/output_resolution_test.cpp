// The resolution of a Wayland output's dialogs, from its pixels, its size in
// the compositor's layout and its integer scale.
#include <gtest/gtest.h>

#include "platform/wayland/output_resolution.h"

namespace {

using platform::Size;
using platform::wayland::outputDotsPerInch;

TEST(OutputResolution, FollowsTheLayoutsScaleAndElseTheIntegerOne) {
    struct Case {
        const char* what;
        Size pixels, logical;
        int integerScale;
        int dotsPerInch;
    };
    const Case cases[] = {
        {"scale 1", {1024, 768}, {1024, 768}, 1, 96},
        {"scale 2", {2048, 1536}, {1024, 768}, 2, 192},
        // wl_output rounds 1.5 up to 2; the layout says 1.5.
        {"scale 1.5", {1020, 768}, {680, 512}, 2, 144},
        {"no layout, scale 2", {2048, 1536}, {}, 2, 192},
        {"no layout, no scale", {1024, 768}, {}, 0, 96},
        {"a layout far larger than the pixels", {640, 480}, {6400, 4800}, 1, 72},
        {"a layout far smaller than the pixels", {8000, 6000}, {100, 75}, 1, 384},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(outputDotsPerInch(c.pixels, c.logical, c.integerScale), c.dotsPerInch) << c.what;
    }
}

}  // namespace
