/*
 * Lays out and paints a single-line edit from an EditView, keeping no state between calls.
 * Painting, the caret and click lookup share the same text area and the same character widths, so
 * a change to the margin or to the spacing of the stars has to reach all of them. Painting goes
 * from back to front: border, interior, the whole visible text, the selection over it, and the
 * caret last.
 */
#include "platform/look/look_edit.h"

#include <algorithm>

namespace platform::look {

namespace {

constexpr int textMargin = 2;

int starAdvance(const Font& font) {
    return font.charWidth('*') + 1;
}

int characterWidth(const Font& font, EditKind kind, char character) {
    // The cast keeps characters above 127 from reaching charWidth as negative numbers where char
    // is signed.
    return kind == EditKind::Password ? starAdvance(font) : font.charWidth(static_cast<uint8_t>(character));
}

int textTop(const Rect& bounds, const Font& font, int unit) {
    const Rect area = editTextArea(bounds, unit);
    // Centres the font's cell vertically; drawEdit and editCaretRect both take their top from
    // here, so the caret lines up with the text.
    return area.top + (area.height() - font.height()) / 2;
}

// Draws shown[from, to) from `left`; a password star by star, so that they
// keep the spacing editMeasure counts with.
void drawRun(const Canvas& canvas, const Font& font, EditKind kind, std::string_view shown, size_t from, size_t to,
             Point topLeft, Color color) {
    if (kind == EditKind::Plain) {
        canvas.text(font, topLeft, shown.substr(from, to - from), color);
        return;
    }
    // Stars starting at or past the clip's right edge are not drawn, so a long password costs no
    // more than what is visible.
    for (size_t star = from; star < to && topLeft.x < canvas.clip().right; ++star) {
        canvas.text(font, topLeft, "*", color);
        topLeft.x += starAdvance(font);
    }
}

}  // namespace

std::string shownEditText(const EditView& view) {
    return view.kind == EditKind::Password ? passwordText(view.text) : std::string(view.text);
}

MeasureText editMeasure(const Font& font, EditKind kind) {
    if (kind == EditKind::Password) {
        // The returned function holds the font by reference and must not outlive it.
        return [&font](std::string_view text) { return static_cast<int>(text.size()) * starAdvance(font); };
    }
    return [&font](std::string_view text) { return font.textWidth(text); };
}

Rect editTextArea(const Rect& bounds, int unit) {
    // One unit of border and two of margin make 3 pixels on the left and right at unit 1, and 6 at
    // unit 2.
    return Rect{bounds.left + (1 + textMargin) * unit, bounds.top + unit, bounds.right - (1 + textMargin) * unit,
                bounds.bottom - unit};
}

Rect editCaretRect(const Rect& bounds, const EditView& view, const Font& font, int unit) {
    if (!view.caret || *view.caret < view.firstVisible) return Rect{};
    const std::string shown = shownEditText(view);
    // A caret index beyond the end of the text counts as the end.
    const size_t caret = std::min(*view.caret, shown.size());
    const size_t first = std::min(view.firstVisible, caret);
    const Rect area = editTextArea(bounds, unit);
    const int x = area.left + editMeasure(font, view.kind)(std::string_view(shown).substr(first, caret - first));
    // A caret that starts just inside the right edge may reach into the margin by less than a
    // unit. drawEdit clips it to the interior, not to the text area, so it still shows in full.
    if (x >= area.right) return Rect{};
    const int top = textTop(bounds, font, unit);
    // The caret is a unit wide.
    return Rect{x, top, x + unit, top + font.height()};
}

size_t editCharacterAt(const Rect& bounds, const EditView& view, const Font& font, int x, int unit) {
    const size_t size = view.text.size();
    int left = editTextArea(bounds, unit).left;
    for (size_t index = std::min(view.firstVisible, size); index < size; ++index) {
        const int width = characterWidth(font, view.kind, view.text[index]);
        // The left half of a character selects the boundary before it, the right half the one
        // after. For a character 7 wide, offsets 0 to 2 give its own index and 3 onwards moves on.
        if (x < left + width / 2) return index;
        left += width;
    }
    return size;
}

void drawEdit(const Canvas& canvas, const Rect& bounds, const EditView& view, const Font& font) {
    const int u = canvas.unit();
    const Canvas inside = canvas.within(bounds);
    inside.frame(bounds, windowFrame);
    const Rect interior{bounds.left + u, bounds.top + u, bounds.right - u, bounds.bottom - u};
    inside.fill(interior, editInterior);

    const std::string shown = shownEditText(view);
    const size_t first = std::min(view.firstVisible, shown.size());
    const Rect area = editTextArea(bounds, u);
    const Canvas onText = inside.within(area);
    const Point topLeft{area.left, textTop(bounds, font, u)};
    const bool enabled = view.enablement == Enablement::Enabled;
    // The selected part is drawn here too, in the ordinary colour, and then covered by the
    // highlight.
    drawRun(onText, font, view.kind, shown, first, shown.size(), topLeft, enabled ? windowText : grayText);

    // The ends may come in either order and may lie before the first visible character: with first
    // at 3, a selection from 5 to 1 becomes 3 to 5. The clamp needs first to be no greater than
    // the text's length, which the limit above ensures.
    const size_t from = std::clamp(std::min(view.selection.from, view.selection.to), first, shown.size());
    const size_t to = std::clamp(std::max(view.selection.from, view.selection.to), first, shown.size());
    if (enabled && from < to) {
        const MeasureText measure = editMeasure(font, view.kind);
        const std::string_view text = shown;
        const int left = topLeft.x + measure(text.substr(first, from - first));
        const Rect band{left, topLeft.y, left + measure(text.substr(from, to - from)), topLeft.y + font.height()};
        onText.fill(band, highlight);
        // Clipping to the band keeps the highlighted text colour from spilling over the unselected
        // neighbours.
        drawRun(onText.within(band), font, view.kind, shown, from, to, Point{left, topLeft.y}, highlightText);
    }
    // A disabled edit cannot have the focus, so it has no caret either.
    if (enabled) inside.within(interior).fill(editCaretRect(bounds, view, font, u), windowText);
}

}  // namespace platform::look
