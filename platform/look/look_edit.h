// Single-line edits: a black border, white inside, text that scrolls so
// that the caret stays in view.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/gdi/text_layout.h"
#include "platform/look/look_canvas.h"
#include "platform/look/look_colors.h"

namespace platform::look {

enum class EditKind { Plain, Password };

// What an edit shows. The edit keeps `firstVisible` as its own state and
// updates it whenever the text or the caret changes with
//   firstVisibleCharacter(shownEditText(view), caret, firstVisible,
//                         editTextArea(bounds).width(), editMeasure(font, kind))
// (text_layout.h).
struct EditView {
    std::string_view text;
    EditKind kind = EditKind::Plain;
    size_t firstVisible = 0;
    // Where the caret is, when it is to be drawn now; blinking is the
    // caller's business.
    std::optional<size_t> caret;
    Enablement enablement = Enablement::Enabled;
    // The characters between the two ends (an anchor and the caret, in
    // either order) show selected, white on the highlight; none when equal.
    struct Selection {
        size_t from = 0;
        size_t to = 0;
    } selection;
};

// The text as the edit shows it: stars for a password.
std::string shownEditText(const EditView& view);
// How wide the edit draws a piece of its shown text. A password's stars are
// set a pixel apart: the sans fonts' small stars would otherwise run into
// one zigzag in which nobody can count the characters typed.
MeasureText editMeasure(const Font& font, EditKind kind);
// Where the text goes: inside the border, two of the look's pixels (`unit`
// surface pixels each, see lookUnit) in from the left and the right, as tall
// as the inside.
Rect editTextArea(const Rect& bounds, int unit = 1);
// The caret: a unit wide, as tall as the font, just after the characters
// before it; empty when there is no caret or it falls outside the view.
Rect editCaretRect(const Rect& bounds, const EditView& view, const Font& font, int unit = 1);

// The character boundary nearest to `x`, for a click: an index into the
// text from firstVisible to text.size().
size_t editCharacterAt(const Rect& bounds, const EditView& view, const Font& font, int x, int unit = 1);

void drawEdit(const Canvas& canvas, const Rect& bounds, const EditView& view, const Font& font);

}  // namespace platform::look
