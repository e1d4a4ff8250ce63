/*
 * Draws static text on small surfaces and looks for black pixels in chosen bands, rather than
 * comparing whole pictures, so the tests do not depend on the exact glyphs. Positions come from
 * the font's own ascent, height and character width. The surfaces start in the `untouched` colour,
 * which tells painted background from pixels left alone.
 */
#include "platform/look/look_static.h"

#include <gtest/gtest.h>

#include "tests/platform/look/toolkit_fixtures.h"

namespace platform::look {
namespace {

TEST(StaticText, UnderlinesTheMnemonicBelowTheBaseline) {
    const Font& font = dialogFont();
    // "Old" has no letter reaching below the baseline, so black in this row can come from the
    // underline alone.
    const int underline = font.ascent() + 1;
    const int width = font.charWidth('O');
    struct Case {
        const char* text;
        Prefix prefix;
        bool underlined;
    };
    for (const Case& test : {Case{"&Old", Prefix::Mnemonics, true}, Case{"Old", Prefix::Mnemonics, false},
                             Case{"&Old", Prefix::Literal, false}}) {
        MemorySurface surface(Size{40, 13}, untouched);
        drawStaticText(Canvas(surface), Rect{0, 0, 40, 13}, test.text, font, Enablement::Enabled, test.prefix);
        const Rect row = boundsOf(surface, Rect{0, underline, 40, underline + 1}, black);
        if (test.underlined) {
            // The ampersand takes no room, so the line starts at x = 0 and is as wide as the O.
            EXPECT_EQ(row, (Rect{0, underline, width, underline + 1})) << test.text;
        } else if (test.prefix == Prefix::Mnemonics) {
            EXPECT_TRUE(row.empty()) << test.text;
        }
        EXPECT_EQ(surface.pixel(39, 12), white) << "the whole rectangle is painted";
    }
}

TEST(StaticText, WrapsWithAnEmptyLineForTwoLineFeeds) {
    const Font& font = dialogFont();
    const int line = font.height();
    MemorySurface surface(Size{40, 3 * line}, untouched);
    drawStaticText(Canvas(surface), Rect{0, 0, 40, 3 * line}, "A\n\nB", font, Enablement::Enabled);
    // One band per line: the first line feed ends A's line, the second ends an empty one, and B
    // lands in the third.
    EXPECT_FALSE(boundsOf(surface, Rect{0, 0, 40, line}, black).empty());
    EXPECT_TRUE(boundsOf(surface, Rect{0, line, 40, 2 * line}, black).empty());
    EXPECT_FALSE(boundsOf(surface, Rect{0, 2 * line, 40, 3 * line}, black).empty());
}

TEST(StaticText, KeepsInsideItsRectangle) {
    const Font& font = dialogFont();
    MemorySurface surface(Size{40, 40}, untouched);
    // The rectangle is 20 pixels wide and one line high, so the wrapped lines that follow would
    // spill out below it if they were not clipped.
    drawStaticText(Canvas(surface), Rect{5, 5, 25, 5 + font.height()}, "Wrapped onto many lines", font,
                   Enablement::Enabled);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            if (!Rect{5, 5, 25, 5 + font.height()}.contains({x, y})) {
                ASSERT_EQ(surface.pixel(x, y), untouched) << x << "," << y;
            }
        }
    }
}

}  // namespace
}  // namespace platform::look
