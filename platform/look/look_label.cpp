/*
 * Sizes and draws one line of label text, finding the underline's place by measuring the text
 * before the mnemonic.
 */
#include "platform/look/look_label.h"

namespace platform::look {

Size labelSize(const Font& font, const MnemonicLabel& label) {
    return Size{font.textWidth(label.text), font.height()};
}

Rect focusRectAround(Point topLeft, Size cell, int unit) {
    return Rect{topLeft.x - 2 * unit, topLeft.y, topLeft.x + cell.width + 2 * unit, topLeft.y + cell.height};
}

void drawLabel(const Canvas& canvas, const Font& font, Point topLeft, const MnemonicLabel& label, Color color) {
    canvas.text(font, topLeft, label.text, color);
    // An index of -1, as for text without a mnemonic, or one past the text's end leaves the text
    // without an underline; the check also keeps the substr and the indexing below in range.
    if (label.index < 0 || static_cast<size_t>(label.index) >= label.text.size()) return;
    const std::string_view text = label.text;
    const int left = topLeft.x + font.textWidth(text.substr(0, label.index));
    const int width = font.charWidth(static_cast<uint8_t>(text[label.index]));
    const int row = topLeft.y + font.ascent() + canvas.unit();
    canvas.fill(Rect{left, row, left + width, row + canvas.unit()}, color);
}

}  // namespace platform::look
