/*
 * Checks how an edit field is drawn and how clicks map back to its text, for plain and password
 * fields. One helper builds a view, another draws it into a fresh surface of fixed bounds, and the
 * tests then compare pixels with positions worked out from the font. Those positions all start
 * from the same origin: one pixel of border and two of margin put the text at x = 3. Measuring
 * goes through the field's own measure where stars take the place of letters.
 */
#include "platform/look/look_edit.h"

#include <gtest/gtest.h>

#include "tests/platform/look/toolkit_fixtures.h"

namespace platform::look {
namespace {

constexpr Rect bounds{0, 0, 60, 20};

// Aggregate initialisers that leave fields out draw warnings; these don't.
EditView view(std::string_view text, std::optional<size_t> caret = std::nullopt, size_t firstVisible = 0,
              EditKind kind = EditKind::Plain) {
    EditView result;
    result.text = text;
    result.caret = caret;
    result.firstVisible = firstVisible;
    result.kind = kind;
    return result;
}

MemorySurface edit(const EditView& view) {
    MemorySurface surface(Size{bounds.width(), bounds.height()}, untouched);
    drawEdit(Canvas(surface), bounds, view, dialogFont());
    return surface;
}

// Runs of columns with ink in them, from left to right.
int inkRuns(const MemorySurface& surface, const Rect& area, Color color) {
    int runs = 0;
    bool inRun = false;
    for (int x = area.left; x < area.right; ++x) {
        // A column counts as inked if it holds the colour in at least one row of the area.
        const bool ink = !boundsOf(surface, Rect{x, area.top, x + 1, area.bottom}, color).empty();
        // Only the step from an empty column to an inked one counts: ink in columns 3, 4 and 6
        // makes two runs.
        if (ink && !inRun) ++runs;
        inRun = ink;
    }
    return runs;
}

TEST(Edit, HasABlackBorderAndAWhiteInside) {
    const MemorySurface surface = edit(view(""));
    EXPECT_EQ(picture(surface, Rect{0, 0, 3, 3}), std::vector<std::string>({"###", "#..", "#.."}));
    EXPECT_EQ(picture(surface, Rect{57, 17, 60, 20}), std::vector<std::string>({"..#", "..#", "###"}));
}

TEST(Edit, DrawsTheCaretAfterTheCharactersBeforeIt) {
    const Font& font = dialogFont();
    const MemorySurface surface = edit(view("ab", 1));
    // Border, two pixels of margin, then the 'a'.
    const int x = 1 + 2 + font.charWidth('a');
    // The text cell is centred in the 18 rows inside the border: for a height of 13 that is 1 + 5
    // / 2 = 3, rounded down.
    const int top = 1 + (18 - font.height()) / 2;
    // Rows 0 and 19 are left out because the border is black there at each column.
    for (int y = 1; y < 19; ++y) {
        EXPECT_EQ(surface.pixel(x, y) == black, y >= top && y < top + font.height()) << y;
    }
    EXPECT_EQ(editCaretRect(bounds, view("ab", 1), font), (Rect{x, top, x + 1, top + 13}));
    // A view without a caret gives an empty rectangle, not one at position 0.
    EXPECT_TRUE(editCaretRect(bounds, view("ab"), font).empty());
}

TEST(Edit, ScrolledTextStartsAtTheFirstVisibleCharacter) {
    const MemorySurface scrolled = edit(view("abcdefgh", 8, 3));
    // The same view with the three hidden characters cut off: the caret moves from 8 to 8 - 3 = 5.
    const MemorySurface rest = edit(view("defgh", 5));
    EXPECT_EQ(picture(scrolled), picture(rest));
}

TEST(Edit, PasswordsShowOneStarACharacterSetApart) {
    // The escaped byte counts as one character, so there are six. The view has no caret, whose
    // black column could add a run of ink.
    const EditView password = view("s3cr\xE9t", std::nullopt, 0, EditKind::Password);
    EXPECT_EQ(shownEditText(password), "******");
    const MemorySurface surface = edit(password);
    EXPECT_EQ(inkRuns(surface, Rect{1, 1, 59, 19}, black), 6);
    // Each star is one pixel wider than its glyph, which keeps the runs counted above from
    // touching.
    EXPECT_EQ(editMeasure(dialogFont(), EditKind::Password)("***"), 3 * (dialogFont().charWidth('*') + 1));
}

TEST(Edit, SelectionIsWhiteOnTheHighlight) {
    const Font& font = dialogFont();
    for (EditKind kind : {EditKind::Plain, EditKind::Password}) {
        EditView selected = view("abcd", std::nullopt, 0, kind);
        // The ends are given backwards on purpose: {3, 1} must select characters 1 and 2, the same
        // as {1, 3}.
        selected.selection = {3, 1};
        const MemorySurface surface = edit(selected);
        const MeasureText measure = editMeasure(font, kind);
        const int left = 3 + measure("a");
        const int top = 1 + (18 - font.height()) / 2;
        const Rect band{left, top, left + measure("bc"), top + font.height()};
        EXPECT_EQ(boundsOf(surface, Rect{0, 0, 60, 20}, highlight), band);
        EXPECT_FALSE(boundsOf(surface, band, highlightText).empty());
        EXPECT_TRUE(boundsOf(surface, band, black).empty());
        // The characters after the selection stay black on white.
        EXPECT_FALSE(boundsOf(surface, Rect{band.right, top, 58, band.bottom}, black).empty());
    }
}

TEST(Edit, FindsTheCharacterBoundaryNearestAClick) {
    const Font& font = dialogFont();
    const int a = font.charWidth('a');
    const int star = editMeasure(font, EditKind::Password)("*");
    struct Case {
        EditView view;
        int x;
        size_t index;
    };
    // The boundary flips at the middle of a character. If 'a' is 6 wide, x = 5 gives 0, x = 6
    // gives 1 and x = 12 gives 2. Clicks outside the text go to its nearer end, and a scrolled
    // view still answers with an index into the whole text, hence 2 for its first visible
    // character.
    const Case cases[] = {
        {view("aa"), 0, 0},
        {view("aa"), 3 + a / 2 - 1, 0},
        {view("aa"), 3 + a / 2, 1},
        {view("aa"), 3 + a + a / 2, 2},
        {view("aa"), 59, 2},
        {view("aaaa", std::nullopt, 2), 3, 2},
        {view("aa", std::nullopt, 0, EditKind::Password), 3 + star + star / 2, 2},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(editCharacterAt(bounds, test.view, font, test.x), test.index) << test.x;
    }
}

}  // namespace
}  // namespace platform::look
