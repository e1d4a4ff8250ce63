// Laying out the text of controls: word wrap, mnemonics, password stars and
// the scrolling of an edit. Pure functions over a width-measuring function,
// so that they are tested without any font.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The width in pixels a text takes when drawn on one line.
using MeasureText = std::function<int(std::string_view)>;

struct TextLine {
    size_t start = 0;  // index of the line's first character in the wrapped text
    std::string text;
    bool operator==(const TextLine&) const = default;
};

// Breaks left-aligned text into lines no wider than `width`:
//  - a line feed ends a line (a carriage return before it is dropped), so
//    "\n\n" leaves an empty line;
//  - otherwise lines break at blanks, and the blanks at a break are dropped
//    while blanks inside a line (two after a full stop) are kept;
//  - a word wider than the width is broken between characters, at least one
//    character a line.
std::vector<TextLine> wrapText(std::string_view text, int width, const MeasureText& measure);

// A label with its mnemonic marker taken out: "&Old Password:" shows
// "Old Password:" with 'O' (index 0) underlined, and "&&" shows one '&'.
// Only the first marker counts; a marker at the very end is dropped.
struct MnemonicLabel {
    std::string text;
    char key = 0;    // the upper-cased (Windows-1252) mnemonic, 0 for none
    int index = -1;  // of the mnemonic in `text`, -1 for none
    bool operator==(const MnemonicLabel&) const = default;
};
MnemonicLabel parseMnemonic(std::string_view label);

// What a password edit shows for its text: one '*' a character.
std::string passwordText(std::string_view text);

// The first character an edit shows so that its caret (an index from 0 to
// text.size(), a column wide after the characters before it) stays inside
// `width` pixels, given the one it showed before.
// It scrolls no more than it has to; when the caret moves left of the view
// the view starts at the caret; and it scrolls back when what follows the
// view's start leaves room for the characters before it. The edit keeps the
// result as its state and passes it back with the next change.
size_t firstVisibleCharacter(std::string_view text, size_t caret, size_t previousFirst, int width,
                             const MeasureText& measure);

}  // namespace platform
