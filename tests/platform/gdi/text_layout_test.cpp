/*
 * Checks the text arithmetic behind dialogs: wrapping, mnemonic markers, password stars and
 * horizontal scrolling. No font is needed, because the functions that depend on widths are handed
 * a measuring function, here one with simple made-up widths. Results are therefore exact and can
 * be worked out by counting characters. Text is in Windows-1252, one byte a character, so
 * positions are plain byte offsets.
 */
#include "platform/gdi/text_layout.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// A pixel a character, so widths read as character counts; 'W' takes three
// to show that whole runs are measured.
int measure(std::string_view text) {
    int width = 0;
    for (char character : text) width += character == 'W' ? 3 : 1;
    return width;
}

// Leaves out where each line starts, so the wrapping table can list bare text; the starts have a
// test of their own.
std::vector<std::string> texts(const std::vector<TextLine>& lines) {
    std::vector<std::string> result;
    for (const TextLine& line : lines) result.push_back(line.text);
    return result;
}

struct WrapCase {
    const char* name;
    std::string text;
    int width;
    std::vector<std::string> lines;
};

TEST(WrapText, BreaksAsLeftAlignedStaticTextDoes) {
    // In "abcdef gh" at width 4, "abcd" is cut off first; "ef gh" would take 5, so "gh" moves to a
    // third line. At width 0 each line still takes one character, as wrapping could otherwise
    // never get to the end.
    const WrapCase cases[] = {
        {"empty text is one empty line", "", 10, {""}},
        {"fits on one line", "one two", 7, {"one two"}},
        {"breaks at the last blank that fits", "one two three", 7, {"one two", "three"}},
        {"one word a line", "one two three", 6, {"one", "two", "three"}},
        {"two blanks inside a line stay", "First.  Second line.", 14, {"First.  Second", "line."}},
        {"two blanks at a break go", "First.  Second", 7, {"First.", "Second"}},
        {"blanks that would overflow go", "abc   ", 4, {"abc"}},
        {"a line feed breaks", "one\ntwo", 20, {"one", "two"}},
        {"two line feeds leave an empty line", "First.\n\nSecond.", 20, {"First.", "", "Second."}},
        {"a carriage return before the feed is dropped", "line\r\nnext", 20, {"line", "next"}},
        {"a final line feed ends with an empty line", "last\n", 20, {"last", ""}},
        {"a paragraph's leading blanks stay", "  indented", 20, {"  indented"}},
        {"a long word breaks between characters", "abcdefghij", 4, {"abcd", "efgh", "ij"}},
        {"a long word starts a line of its own", "ab abcdefgh", 4, {"ab", "abcd", "efgh"}},
        {"the rest of a broken word shares its line", "abcdef gh", 4, {"abcd", "ef", "gh"}},
        {"wide characters count", "WW WW", 7, {"WW", "WW"}},
        {"a character a line when nothing fits", "ab c", 0, {"a", "b", "c"}},
    };
    for (const WrapCase& test : cases) {
        EXPECT_EQ(texts(wrapText(test.text, test.width, measure)), test.lines) << test.name;
    }
}

TEST(WrapText, LinesKnowWhereTheyStartInTheText) {
    const std::vector<TextLine> lines = wrapText("one two  three\n\nfour", 7, measure);
    // The two blanks at 7 and 8 go with the break, so "three" starts at 9. Line feeds stand at 14
    // and 15; the empty line between them starts at 15 and "four" at 16.
    const std::vector<TextLine> expected = {{0, "one two"}, {9, "three"}, {15, ""}, {16, "four"}};
    EXPECT_EQ(lines, expected);
}

struct MnemonicCase {
    std::string label;
    MnemonicLabel expected;
};

TEST(ParseMnemonic, TakesTheMarkerOutAndNamesTheKey) {
    // The expected values are the shown text, the key in upper case and the key's position in the
    // shown text, or 0 and -1 without a key. In "Save && &Quit" the doubled marker shrinks to one
    // character, which puts the Q at 7. Of two markers the first names the key.
    const MnemonicCase cases[] = {
        {"&Old Password:", {"Old Password:", 'O', 0}},
        {"Cancel", {"Cancel", 0, -1}},
        {"e&xit", {"exit", 'X', 1}},
        {"Save && &Quit", {"Save & Quit", 'Q', 7}},
        {"&&", {"&", 0, -1}},
        {"trailing&", {"trailing", 0, -1}},
        {"&a&b", {"ab", 'A', 0}},
        {"\xE9t&\xE9", {"\xE9t\xE9", '\xC9', 2}},  // é upper-cases to É in Windows-1252
        {"&1", {"1", '1', 0}},
    };
    for (const MnemonicCase& test : cases) EXPECT_EQ(parseMnemonic(test.label), test.expected) << test.label;
}

TEST(PasswordText, IsOneStarACharacter) {
    EXPECT_EQ(passwordText(""), "");
    // The byte E9 is one character in Windows-1252, so this text has six characters and gets six
    // stars.
    EXPECT_EQ(passwordText("s3cr\xE9t"), "******");
}

struct ScrollCase {
    const char* name;
    std::string text;
    size_t caret;
    size_t previousFirst;
    size_t first;
};

// With the caret at 8 in "abcdefgh", four characters fit before it, so the view starts at 4. In
// "aWW" with the caret at 3, two W would take 6 of the 4 pixels and one takes 3, so it starts at
// 2.
TEST(FirstVisibleCharacter, KeepsTheCaretInView) {
    // Five pixels: the characters before the caret may take four.
    const ScrollCase cases[] = {
        {"short text does not scroll", "abc", 3, 0, 0},
        {"caret at the end past the width", "abcdefgh", 8, 0, 4},
        {"caret inside the view keeps it", "abcdefgh", 6, 4, 4},
        {"caret left of the view starts it", "abcdefgh", 2, 4, 2},
        {"scrolls back when the text shrinks", "abc", 3, 2, 0},
        {"scrolls back only as far as fits", "abcdefgh", 8, 6, 4},
        {"wide characters scroll further", "aWW", 3, 0, 2},
        {"caret past the end is at the end", "ab", 9, 0, 0},
    };
    for (const ScrollCase& test : cases) {
        EXPECT_EQ(firstVisibleCharacter(test.text, test.caret, test.previousFirst, 5, measure), test.first)
            << test.name;
    }
}

}  // namespace
}  // namespace platform
