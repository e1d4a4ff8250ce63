/*
 * Checks icons kept as rows of characters, in which a hexadecimal digit picks a palette colour and
 * other characters leave the pixel alone. Small hand-made icons test the drawing and its clip,
 * samples test the palette, and the two system icons are checked for their shape before they are
 * drawn. Surfaces start in a known colour, so a pixel that was painted by mistake shows.
 */
#include "platform/look/icons_art.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/platform/look/toolkit_fixtures.h"

namespace platform {
namespace {

using look::untouched;

TEST(DrawIcon, PaintsPaletteDigitsAndLeavesEverythingElse) {
    const char* const rows[] = {"0.F", "Cx9", "A", "f E"};
    MemorySurface surface(Size{5, 5}, untouched);
    // The 3 by 4 icon is placed at (1, 1), so row 0 and columns 0 and 4 of the surface must stay
    // untouched.
    drawIcon(surface, Point{1, 1}, rows, 3, 4, Rect{0, 0, 5, 5});
    const Color expected[5][5] = {
        {untouched, untouched, untouched, untouched, untouched},
        {untouched, 0x000000, untouched, 0xFFFFFF, untouched},
        {untouched, 0xFF0000, untouched, 0x0000FF, untouched},
        {untouched, 0x00FF00, untouched, untouched, untouched},  // a short row ends early
        {untouched, untouched, untouched, 0xFFFF00, untouched},  // lower case is not a digit
    };
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 5; ++x) EXPECT_EQ(surface.pixel(x, y), expected[y][x]) << x << "," << y;
    }
}

TEST(DrawIcon, KeepsInsideTheClip) {
    const char* const rows[] = {"FFF", "FFF"};
    MemorySurface surface(Size{3, 2}, untouched);
    // The clip holds the single pixel (1, 0), because its right and bottom edges are exclusive.
    drawIcon(surface, Point{0, 0}, rows, 3, 2, Rect{1, 0, 2, 1});
    EXPECT_EQ(surface.pixel(1, 0), 0xFFFFFFu);
    EXPECT_EQ(surface.pixel(0, 0), untouched);
    EXPECT_EQ(surface.pixel(2, 0), untouched);
    EXPECT_EQ(surface.pixel(1, 1), untouched);
}

TEST(PaletteColor, IsTheStandardSixteen) {
    // The other samples read as bits, 4 red, 2 green, 1 blue, with 8 for full strength: 6 gives
    // 0x808000, D gives 0xFF00FF. The two greys break that pattern, so both are checked.
    EXPECT_EQ(paletteColor(0x7), 0xC0C0C0u);
    EXPECT_EQ(paletteColor(0x8), 0x808080u);
    EXPECT_EQ(paletteColor(0x1), 0x000080u);
    EXPECT_EQ(paletteColor(0x6), 0x808000u);
    EXPECT_EQ(paletteColor(0xD), 0xFF00FFu);
}

TEST(SystemIcons, AreWholeSquaresWithTransparentCorners) {
    for (const IconArt& icon : {stopIcon(), exclamationIcon()}) {
        ASSERT_EQ(icon.width, 32);
        ASSERT_EQ(icon.height, 32);
        for (int y = 0; y < 32; ++y) {
            // The length must be asserted first: the corner checks below read column 31, which a
            // shorter row wouldn't have.
            ASSERT_EQ(std::strlen(icon.rows[y]), 32u) << y;
            // A span of 32 means that no character lies outside the set, so a lower case digit or
            // a stray space fails here.
            ASSERT_EQ(std::strspn(icon.rows[y], ".0123456789ABCDEF"), 32u) << y;
        }
        EXPECT_EQ(icon.rows[0][0], '.');
        EXPECT_EQ(icon.rows[31][0], '.');
        EXPECT_EQ(icon.rows[0][31], '.');
        // Drawn over the dialog, the corners keep its white.
        MemorySurface surface(Size{32, 32}, look::white);
        drawIcon(surface, Point{}, icon, Rect{0, 0, 32, 32});
        EXPECT_EQ(surface.pixel(0, 0), look::white);
    }
}

}  // namespace
}  // namespace platform
