/*
 * Draws check boxes and a group box into memory and checks where their lines, squares and labels
 * land. The bare square is compared as a whole picture, while the labelled controls are probed at
 * single pixels, along one column or by the box their ink fills. Expected positions come from the
 * dialog font's height, ascent and text width, so another font moves them.
 */
#include "platform/look/look_check_box.h"

#include <gtest/gtest.h>

#include "tests/platform/look/toolkit_fixtures.h"

namespace platform::look {
namespace {

using Picture = std::vector<std::string>;

TEST(CheckBox, IsASquareOfTheFontsHeightWithAnXWhenChecked) {
    EXPECT_EQ(checkBoxSide(dialogFont()), 13);
    // The diagonals put ink at x = y and x = 12 - y: row 3 has it at 3 and 9, and both meet at 6
    // in row 6.
    const Picture checked = {
        "#############", "##.........##", "#.#.......#.#", "#..#.....#..#", "#...#...#...#",
        "#....#.#....#", "#.....#.....#", "#....#.#....#", "#...#...#...#", "#..#.....#..#",
        "#.#.......#.#", "##.........##", "#############",
    };
    Picture unchecked(13, "#...........#");
    unchecked.front() = unchecked.back() = std::string(13, '#');
    struct Case {
        CheckState state;
        const Picture& expected;
    };
    // The cases refer to the two pictures above instead of copying them, so those must outlive the
    // loop.
    for (const Case& test : {Case{CheckState::Checked, checked}, Case{CheckState::Unchecked, unchecked}}) {
        MemorySurface surface(Size{13, 13}, untouched);
        drawCheckBox(Canvas(surface), Rect{0, 0, 13, 13}, "", dialogFont(), test.state, Focus::Unfocused,
                     Enablement::Enabled);
        EXPECT_EQ(picture(surface), test.expected);
    }
}

TEST(CheckBox, CentresTheSquareAndTheLabelVertically) {
    MemorySurface surface(Size{80, 19}, untouched);
    drawCheckBox(Canvas(surface), Rect{0, 0, 80, 19}, "Mute", dialogFont(), CheckState::Unchecked, Focus::Unfocused,
                 Enablement::Enabled);
    // The square is 13 high in 19 rows, so it starts at (19 - 13) / 2 = 3 and ends with row 15.
    // Rows 2 and 16 must be background, which the drawing has filled.
    EXPECT_EQ(picture(surface, Rect{0, 2, 1, 17}),
              Picture({".", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "."}));
    // The search starts past the square's last column, 12, but before 16, so a label set too close
    // would be found.
    const Rect label = boundsOf(surface, Rect{14, 0, 80, 19}, black);
    EXPECT_GE(label.left, 13 + 3);
    // Capitals stand on the baseline of a cell centred like the square.
    EXPECT_EQ(label.bottom, 3 + dialogFont().ascent());
}

TEST(GroupBox, RunsItsTopLineThroughTheMiddleOfTheLabel) {
    const Font& font = dialogFont();
    MemorySurface surface(Size{60, 30}, untouched);
    drawGroupBox(Canvas(surface), Rect{0, 0, 60, 30}, "Go", font, Enablement::Enabled);
    const int line = font.height() / 2;
    const int textLeft = 8;
    const int textRight = textLeft + font.textWidth("Go");
    EXPECT_EQ(line, 6);
    EXPECT_EQ(surface.pixel(0, line - 1), untouched);
    EXPECT_EQ(surface.pixel(0, line), black);
    EXPECT_EQ(surface.pixel(textLeft - 2, line), black);
    // The gap in the line reaches one pixel beyond the text on both sides: with the text at 8,
    // column 6 is still line and column 7 is already white.
    EXPECT_EQ(surface.pixel(textLeft - 1, line), white);
    EXPECT_EQ(surface.pixel(textRight, line), white);
    EXPECT_EQ(surface.pixel(textRight + 1, line), black);
    EXPECT_EQ(surface.pixel(59, line), black);
    EXPECT_EQ(surface.pixel(0, 29), black);
    EXPECT_EQ(surface.pixel(59, 29), black);
    // The text is there, and the inside is left to the controls of the group.
    EXPECT_FALSE(boundsOf(surface, Rect{textLeft, 0, textRight, font.height()}, black).empty());
    EXPECT_EQ(surface.pixel(30, 20), untouched);
}

}  // namespace
}  // namespace platform::look
