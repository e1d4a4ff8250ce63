/*
 * Checks the conversion of point sizes and code page bytes first, then the fonts built on them:
 * their metrics, their text widths and the pixels they draw. The exact numbers hold for the
 * Liberation Sans files, which the tests first confirm by file name. Drawing goes to a white
 * surface in memory, where the bounds of the black pixels are compared with the font's own ascent
 * and widths. So a wrong metric can show up in the drawing test as well.
 */
#include "platform/gdi/font.h"

#include <gtest/gtest.h>

#include "tests/platform/look/toolkit_fixtures.h"

namespace platform {
namespace {

using look::dialogFont;

TEST(PixelsForPoints, RoundsToTheNearestPixel) {
    struct Case {
        int points, dpi, pixels;
    };
    // Pixels are points times dpi over 72: 8 at 96 dpi is 10.67 and rounds up to 11, while 10 at
    // 96 dpi is 13.33 and rounds down to 13.
    const Case cases[] = {{8, 96, 11}, {10, 96, 13}, {12, 72, 12}, {8, 120, 13}, {9, 96, 12}, {0, 96, 0}};
    for (const Case& test : cases) {
        EXPECT_EQ(pixelsForPoints(test.points, test.dpi), test.pixels) << test.points << "pt@" << test.dpi;
    }
}

TEST(UnicodeFrom1252, MapsTheCodePage) {
    struct Case {
        uint8_t byte;
        char32_t codePoint;
    };
    // Bytes the code page leaves undefined, such as 0x81 and 0x9D, give 0, the same result as byte
    // 0x00. A caller cannot tell the two apart by the result.
    const Case cases[] = {
        {'A', U'A'},  {0x00, 0}, {0x7F, 0x7F}, {0x80, U'€'}, {0x81, 0},    {0x82, U'‚'},
        {0x83, U'ƒ'}, {0x8D, 0}, {0x8F, 0},    {0x90, 0},    {0x92, U'’'}, {0x96, U'–'},
        {0x99, U'™'}, {0x9D, 0}, {0x9F, U'Ÿ'}, {0xA0, 0xA0}, {0xE9, U'é'}, {0xFF, U'ÿ'},
    };
    for (const Case& test : cases) EXPECT_EQ(unicodeFrom1252(test.byte), test.codePoint) << int(test.byte);
}

TEST(Font, TheDialogFontHasTheSystemFontsMetrics) {
    const Font& font = dialogFont();
    EXPECT_NE(font.fileName().find("LiberationSans-Regular"), std::string::npos) << font.fileName();
    EXPECT_EQ(font.pixelSize(), 11);
    EXPECT_EQ(font.averageCharWidth(), 6);
    EXPECT_EQ(font.height(), 13);
    EXPECT_EQ(font.ascent() + font.descent(), font.height());
    EXPECT_EQ(font.ascent(), 10);
}

TEST(Font, TheCaptionFontIsBoldAndAsTall) {
    const Font& bold = dialogFont(FontWeight::Bold);
    EXPECT_NE(bold.fileName().find("LiberationSans-Bold"), std::string::npos) << bold.fileName();
    EXPECT_EQ(bold.height(), 13);
    EXPECT_GT(bold.textWidth("Sinkwell"), dialogFont().textWidth("Sinkwell"));
}

TEST(Font, MeasuresTextAsTheSumOfItsAdvances) {
    const Font& font = dialogFont();
    EXPECT_EQ(font.textWidth(""), 0);
    EXPECT_EQ(font.textWidth("OK"), font.charWidth('O') + font.charWidth('K'));
    // Characters the code page leaves undefined, and controls, take no room.
    EXPECT_EQ(font.charWidth(0x81), 0);
    EXPECT_EQ(font.charWidth('\t'), 0);
    EXPECT_GT(font.charWidth(0x80), 0);  // the euro sign
    EXPECT_EQ(font.charWidth('*'), font.textWidth("**") / 2);
}

TEST(Font, DrawsCrispGlyphsOnTheBaselineInsideTheClip) {
    const Font& font = dialogFont();
    MemorySurface surface(Size{30, 20}, look::white);
    // The point is the top left of the line of text, not the baseline. With top 3 and an ascent of
    // 10, the baseline is at 13, and as neither letter has a descender the ink's exclusive bottom
    // is 13 too.
    font.draw(surface, Point{2, 3}, "Hx", look::black, Rect{0, 0, 30, 20});
    const Rect ink = look::boundsOf(surface, Rect{0, 0, 30, 20}, look::black);
    // The letters sit on the baseline (ascent rows below the top) and
    // nothing but black and white is painted: monochrome rendering.
    EXPECT_EQ(ink.bottom, 3 + font.ascent());
    EXPECT_GE(ink.left, 2);
    EXPECT_LE(ink.right, 2 + font.textWidth("Hx"));
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 30; ++x) {
            const Color pixel = surface.pixel(x, y);
            ASSERT_TRUE(pixel == look::black || pixel == look::white) << x << "," << y;
        }
    }

    MemorySurface clipped(Size{30, 20}, look::white);
    // The clip ends where the advance of the H ends, so the x has to be cut off.
    const Rect clip{0, 0, 2 + font.charWidth('H'), 20};
    font.draw(clipped, Point{2, 3}, "Hx", look::black, clip);
    const Rect clippedInk = look::boundsOf(clipped, Rect{0, 0, 30, 20}, look::black);
    EXPECT_LE(clippedInk.right, clip.right);
    // Without this check a draw that painted nothing at all would pass the clip test.
    EXPECT_FALSE(clippedInk.empty());
}

TEST(Font, OpeningFailsWithAReason) {
    // Starts out empty, so a reason found in it afterwards must have come from the failed open.
    std::string error;
    EXPECT_EQ(Font::open(FontRequest{"MS Sans Serif", 0, 96, FontWeight::Normal}, error), nullptr);
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace platform
