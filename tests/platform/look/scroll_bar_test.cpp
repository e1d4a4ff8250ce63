/*
 * Paints a vertical scroll bar 9 pixels wide and 30 high and compares it row by row with pictures
 * put together from strips, then checks what a click at a given point asks for. Neighbouring parts
 * share their one-pixel outlines, so each strip between two `line` rows holds the inside of a
 * part. The click test uses the same size at position 2 of 4, so its coordinates can be read off
 * the "halfway" picture.
 */
#include "platform/look/look_scroll_bar.h"

#include <gtest/gtest.h>

#include "tests/platform/look/toolkit_fixtures.h"

namespace platform::look {
namespace {

using Picture = std::vector<std::string>;

Picture bar(Size size, int position, int maximum) {
    MemorySurface surface(size, untouched);
    drawVerticalScrollBar(Canvas(surface), Rect::fromSize({}, size), position, maximum);
    return picture(surface);
}

// A raised box 9 wide, and one with the arrow's two rows in it.
const Picture plainBox = {"#......+#", "#.ooooo+#", "#.ooooo+#", "#.ooooo+#", "#.ooooo+#", "#.ooooo+#", "#+++++++#"};

// Stacks the parts from top to bottom. Their heights must add up to the surface's 30 rows, as in
// 1+7+1+7+1+4+1+7+1.
Picture concat(std::initializer_list<Picture> parts) {
    Picture all;
    for (const Picture& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(ScrollBar, ArrowsTrackAndAThumbThatOnlyMoves) {
    const Picture line = {"#########"};
    const Picture track = {"#ooooooo#", "#ooooooo#", "#ooooooo#", "#ooooooo#"};
    const Picture up = {"#......+#", "#.ooooo+#", "#.oo#oo+#", "#.o###o+#", "#.ooooo+#", "#.ooooo+#", "#+++++++#"};
    const Picture down = {"#......+#", "#.ooooo+#", "#.o###o+#", "#.oo#oo+#", "#.ooooo+#", "#.ooooo+#", "#+++++++#"};
    const Picture greyUp = {"#......+#", "#.ooooo+#", "#.oo+oo+#", "#.o+++o+#", "#.ooooo+#", "#.ooooo+#", "#+++++++#"};
    const Picture greyDown = {"#......+#", "#.ooooo+#", "#.o+++o+#", "#.oo+oo+#",
                              "#.ooooo+#", "#.ooooo+#", "#+++++++#"};
    struct Case {
        const char* name;
        int position;
        int maximum;
        Picture expected;
    };
    // The thumb's top outline travels from row 8 at the start to row 13 at the end, five rows for
    // positions 0 to 4. Position 2 gives 8 + 2.5, rounded up to row 11, which leaves two track
    // rows above the thumb and one below. With a maximum of 0 the twelve rows between the arrows
    // are all track.
    const Case cases[] = {
        {"at the start the thumb's outline lies on the up arrow's", 0, 4,
         concat({line, up, line, plainBox, line, track, line, down, line})},
        {"at the end it lies on the down arrow's", 4, 4,
         concat({line, up, line, track, line, plainBox, line, down, line})},
        {"past the end it stays at the end", 9, 4, concat({line, up, line, track, line, plainBox, line, down, line})},
        {"halfway", 2, 4,
         concat({line, up, line, {track[0], track[1]}, line, plainBox, line, {track[0]}, line, down, line})},
        {"nothing to scroll: grey arrows and no thumb", 0, 0,
         concat({line, greyUp, line, track, track, track, line, greyDown, line})},
    };
    for (const Case& test : cases) EXPECT_EQ(bar({9, 30}, test.position, test.maximum), test.expected) << test.name;
}

TEST(ScrollBar, ClicksAskForALineOrAPage) {
    const ScrollBarParts parts = scrollBarParts(Rect{0, 0, 9, 30}, 2, 4);
    ASSERT_EQ(parts.thumb, (Rect{0, 11, 9, 20}));
    struct Case {
        Point at;
        ScrollRequest expected;
    };
    // Rectangles exclude their right and bottom edges: the thumb covers rows 11 to 19, so row 20
    // pages down, and x = 9 is already off the bar. The outline rows 8 and 21, shared with the
    // track, belong to the arrows.
    const Case cases[] = {
        {{4, 0}, ScrollRequest::LineUp},    {{4, 8}, ScrollRequest::LineUp},    {{4, 10}, ScrollRequest::PageUp},
        {{4, 11}, ScrollRequest::None},     {{4, 20}, ScrollRequest::PageDown}, {{4, 21}, ScrollRequest::LineDown},
        {{4, 29}, ScrollRequest::LineDown}, {{9, 12}, ScrollRequest::None},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(scrollRequestAt(parts, test.at), test.expected) << test.at.x << "," << test.at.y;
    }
}

}  // namespace
}  // namespace platform::look
