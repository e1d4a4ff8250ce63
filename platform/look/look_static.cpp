/*
 * Paints static controls; text has its mnemonic parsed first and is then wrapped and drawn line by
 * line, each line as a label of its own.
 */
#include "platform/look/look_static.h"

#include "platform/look/look_label.h"

namespace platform::look {

void drawStaticText(const Canvas& canvas, const Rect& bounds, std::string_view text, const Font& font,
                    Enablement enablement, Prefix prefix) {
    const Canvas inside = canvas.within(bounds);
    inside.fill(bounds, dialogBackground);
    // Literal text gets the index -1, so no line of it is underlined and its '&' stays.
    const MnemonicLabel label =
        prefix == Prefix::Mnemonics ? parseMnemonic(text) : MnemonicLabel{std::string(text), 0, -1};
    const Color color = enablement == Enablement::Enabled ? windowText : grayText;
    const auto measure = [&font](std::string_view part) { return font.textWidth(part); };
    int top = bounds.top;
    for (const TextLine& line : wrapText(label.text, bounds.width(), measure)) {
        // A line that starts inside the bounds is still drawn when it runs past the bottom; the
        // clipped canvas cuts it.
        if (top >= bounds.bottom) break;
        // The mnemonic is underlined on the line that holds it.
        MnemonicLabel shown{line.text, 0, -1};
        // The index counts from the start of the whole text: 12 in a line starting at 10 becomes
        // 2.
        const int index = label.index - static_cast<int>(line.start);
        if (label.index >= 0 && index >= 0 && index < static_cast<int>(line.text.size())) {
            shown.key = label.key;
            shown.index = index;
        }
        drawLabel(inside, font, Point{bounds.left, top}, shown, color);
        top += font.height();
    }
}

void drawBlackRectangle(const Canvas& canvas, const Rect& bounds) {
    canvas.fill(bounds, windowFrame);
}

}  // namespace platform::look
