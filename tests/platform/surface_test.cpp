// Pixels in memory: overlap-safe copies, clipping, fills and masks.
#include <gtest/gtest.h>

#include "platform/backend/memory_surface.h"

using platform::Color;
using platform::MemorySurface;
using platform::Point;
using platform::Rect;

namespace {

// Copies, fills and masks are checked against surfaces small enough to follow by hand. This helper
// gives each pixel its own number, so a pixel from the wrong place is noticed: on a surface 12
// wide, x 2 in row 5 holds 1 + 5 * 12 + 2 = 63. Overlapping copies are compared with a reference
// that goes through a separate image.
MemorySurface numbered(int width, int height) {
    MemorySurface surface({width, height});
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) surface.fill(Rect{x, y, x + 1, y + 1}, static_cast<Color>(1 + y * width + x));
    }
    return surface;
}

// The reference: what a copy gives when the whole source is read first.
MemorySurface copiedByReadingFirst(const MemorySurface& original, Rect source, Point to) {
    // The pixels are taken from the original, so writing to this copy cannot disturb them. Where
    // the source is clipped, the target moves by the same amount: with a source top of -5 and a
    // target row of 0, surface row 0 lands in row 5.
    MemorySurface result = original;
    platform::Image taken = original.read(source);
    Rect clipped = source.intersect(Rect::fromSize({}, original.size()));
    result.putImage(taken, {to.x + clipped.left - source.left, to.y + clipped.top - source.top});
    return result;
}

}  // namespace

TEST(MemorySurface, OverlappingCopiesGiveTheResultOfReadingTheSourceFirst) {
    struct Case {
        const char* what;
        Rect source;
        Point to;
    };
    // Each direction needs its own copying order. Sliding rows 0 to 14 down by 5 from the top
    // would overwrite row 5 before it is read; moving up has the opposite trouble.
    const Case cases[] = {
        {"down by 5, as a slide", {2, 0, 5, 15}, {2, 5}},
        {"up", {0, 4, 8, 20}, {0, 1}},
        {"right", {0, 0, 9, 3}, {3, 0}},
        {"left", {4, 2, 12, 6}, {1, 2}},
        {"diagonally", {1, 1, 9, 9}, {3, 4}},
        {"partly below the bottom", {0, 10, 4, 30}, {0, 14}},
        {"from above the top", {0, -5, 4, 5}, {0, 0}},
        {"onto itself", {0, 0, 12, 20}, {0, 0}},
    };
    for (const Case& c : cases) {
        const MemorySurface original = numbered(12, 20);
        MemorySurface surface = original;
        surface.copyWithin(c.source, c.to);
        MemorySurface expected = copiedByReadingFirst(original, c.source, c.to);
        // The whole surface is compared, so a write outside the target also fails.
        const Rect all = Rect::fromSize({}, original.size());
        EXPECT_EQ(surface.read(all).pixels, expected.read(all).pixels) << c.what;
    }
}

TEST(MemorySurface, FillsAndMasksAreClipped) {
    MemorySurface surface({4, 3}, 0x111111);
    surface.fill(Rect{-2, -2, 2, 1}, 0x000000);
    surface.fill(Rect{3, 2, 10, 10}, 0xFFFFFF);
    platform::Mask mask{{3, 2}, {1, 0, 1, 0, 1, 1}};
    // The mask covers x 2 to 4 in rows 1 and 2. Its set pixel at x 3 in row 2 falls outside the
    // clip, so the white from the fill before stays.
    surface.fillMask(mask, {2, 1}, 0x00FF00, Rect{0, 0, 3, 3});
    const std::vector<Color> expected = {
        0x000000, 0x000000, 0x111111, 0x111111,  //
        0x111111, 0x111111, 0x00FF00, 0x111111,  // mask x 1 is clear; x 2 lies outside the clip
        0x111111, 0x111111, 0x111111, 0xFFFFFF,  // mask row 1 at x 2 is clear
    };
    EXPECT_EQ(surface.read(Rect{0, 0, 4, 3}).pixels, expected);
}
