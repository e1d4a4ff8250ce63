/*
 * Draws push buttons into memory and checks the pixels: small unlabelled ones against whole
 * pictures made of characters, a full-sized one by the box its black ink fills and by comparing it
 * with a second drawing. The tests get their surfaces from one helper, which starts from a marker
 * colour so that skipped pixels stay recognisable. Each drawing has its own surface, so the tests
 * share no state.
 */
#include "platform/look/look_button.h"

#include <gtest/gtest.h>

#include "platform/look/look_label.h"
#include "tests/platform/look/toolkit_fixtures.h"

namespace platform::look {
namespace {

using Picture = std::vector<std::string>;

MemorySurface button(Size size, std::string_view label, const ButtonState& state) {
    MemorySurface surface(size, untouched);
    drawPushButton(Canvas(surface), Rect::fromSize({}, size), label, dialogFont(), state);
    return surface;
}

TEST(PushButton, BevelsOutlinesAndCorners) {
    struct Case {
        const char* name;
        Size size;
        ButtonState state;
        Picture expected;
    };
    // The labels are empty and the sizes tiny, so the pictures show the rings and the bevel alone.
    // A space stands for a pixel the drawing left untouched, as at the four corners.
    const Case cases[] = {
        {"raised: highlight top left, two lines of shadow bottom right, corners left out",
         {8, 7},
         {},
         {" ###### ", "#.....+#", "#.ooo++#", "#.ooo++#", "#.+++++#", "#++++++#", " ###### "}},
        {"default: a second, full ring inside the outline",
         {9, 8},
         {ButtonKind::Default, Press::Released, Focus::Unfocused, Enablement::Enabled},
         {" ####### ", "#########", "##....+##", "##.oo++##", "##.++++##", "##+++++##", "#########", " ####### "}},
        {"pressed: no highlight, shadow on the top and left",
         {8, 7},
         {ButtonKind::Normal, Press::Pressed, Focus::Unfocused, Enablement::Enabled},
         {" ###### ", "#++++++#", "#+ooooo#", "#+ooooo#", "#+ooooo#", "#+ooooo#", " ###### "}},
    };
    for (const Case& test : cases) EXPECT_EQ(picture(button(test.size, "", test.state)), test.expected) << test.name;
}

// The face inside the rings and the bevel, where only the text goes.
constexpr Rect inner{3, 3, 57, 20};
// The inner rectangle keeps three pixels away from each side of this size: 60 - 3 = 57 and 23 - 3
// = 20. A search for black inside it therefore can't hit the outline.
constexpr Size standard{60, 23};

TEST(PushButton, CentresTheTextAndShiftsItWhenPressed) {
    const Rect released = boundsOf(button(standard, "OK", {}), inner, black);
    const Rect pressed =
        boundsOf(button(standard, "OK", {ButtonKind::Normal, Press::Pressed, Focus::Unfocused, Enablement::Enabled}),
                 inner, black);
    ASSERT_FALSE(released.empty());
    EXPECT_EQ(pressed, released.offset(1, 1));
    // Centred: the ink's margins differ by at most the glyphs' bearings.
    EXPECT_LE(std::abs((released.left - 0) - (standard.width - released.right)), 2);
}

TEST(PushButton, FocusIsADottedRectangleAroundTheText) {
    const ButtonState focused{ButtonKind::Normal, Press::Released, Focus::Focused, Enablement::Enabled};
    const MemorySurface with = button(standard, "OK", focused);
    const MemorySurface without = button(standard, "OK", {});
    const Font& font = dialogFont();
    const Size cell{font.textWidth("OK"), font.height()};
    const Rect dots =
        focusRectAround(Point{(standard.width - cell.width) / 2, (standard.height - cell.height) / 2}, cell);
    int changed = 0;
    for (int y = 0; y < standard.height; ++y) {
        for (int x = 0; x < standard.width; ++x) {
            // The two drawings differ in focus alone, so a changed pixel belongs to the dots. A
            // dot that falls on black text doesn't show up here.
            if (with.pixel(x, y) == without.pixel(x, y)) continue;
            ++changed;
            const bool onEdge = x == dots.left || x == dots.right - 1 || y == dots.top || y == dots.bottom - 1;
            EXPECT_TRUE(dots.contains({x, y}) && onEdge) << x << "," << y;
            // One chequered pattern runs from the top left corner: offsets (0, 0), (2, 0) and (0,
            // 2) may be dots, (1, 0) may not.
            EXPECT_EQ((x - dots.left + y - dots.top) % 2, 0) << x << "," << y;
            EXPECT_EQ(with.pixel(x, y), black);
        }
    }
    // Had the focus drawn nothing, the loop above would have passed without checking a pixel.
    EXPECT_GT(changed, 0);
    // Every other pixel along the top, starting at the corner.
    for (int x = dots.left; x < dots.right; ++x) {
        EXPECT_EQ(with.pixel(x, dots.top), (x - dots.left) % 2 == 0 ? black : buttonFace) << x;
    }
}

}  // namespace
}  // namespace platform::look
