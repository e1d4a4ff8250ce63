/*
 * Computes a message box's geometry from measured text. The width is settled first: the text is
 * wrapped to what the screen allows, and the client area then grows for the button and the
 * caption. Heights follow from the wrapped lines, and the button and client height come last
 * because they depend on both. Nothing is drawn here.
 */
#include "platform/look/look_message_box.h"

#include <algorithm>
#include <limits>

namespace platform::look {

namespace {

constexpr int classicIconSide = 32;

// Adding half the denominator before the division rounds to nearest for values that are not
// negative: 14 vertical units at a base height of 13 give (182 + 4) / 8 = 23.
int roundedRatio(int value, int numerator, int denominator) {
    return (value * numerator + denominator / 2) / denominator;
}

}  // namespace

// The measuring function holds a reference to the font, so the font must outlive the returned
// metrics.
TextMetrics textMetrics(const Font& font) {
    return TextMetrics{[&font](std::string_view text) { return font.textWidth(text); }, font.height()};
}

int horizontalDialogUnits(int units, Size baseUnits) {
    return roundedRatio(units, baseUnits.width, 4);
}
int verticalDialogUnits(int units, Size baseUnits) {
    return roundedRatio(units, baseUnits.height, 8);
}

MessageBoxLayout layoutMessageBox(const MessageBoxRequest& request) {
    const Size base = request.baseUnits;
    const int marginX = horizontalDialogUnits(8, base);
    const int marginTop = verticalDialogUnits(8, base);
    const int marginBottom = verticalDialogUnits(6, base);
    const int gapX = horizontalDialogUnits(8, base);
    const int gapY = verticalDialogUnits(8, base);
    const Size button{horizontalDialogUnits(40, base), verticalDialogUnits(14, base)};
    const bool withIcon = request.icon == MessageIcon::Shown;
    const int iconSide = classicIconSide * request.unit;
    const int textLeft = marginX + (withIcon ? iconSide + gapX : 0);

    const int widestClient = request.screenWidth * 5 / 8 - request.frame.left - request.frame.right;
    // On a very narrow screen the subtraction can go negative; the floor of one average character
    // keeps a usable wrapping width.
    const int widestText = std::max(widestClient - textLeft - marginX, base.width);
    const MeasureText& measure = request.body.measure;
    int natural = 0;
    // Wrapping at the largest int gives the text's natural width, so a short text gets a box no
    // wider than it needs.
    for (const TextLine& line : wrapText(request.text, std::numeric_limits<int>::max(), measure)) {
        natural = std::max(natural, measure(line.text));
    }

    MessageBoxLayout layout;
    layout.lines = wrapText(request.text, std::min(natural, widestText), measure);
    int textWidth = 0;
    for (const TextLine& line : layout.lines) textWidth = std::max(textWidth, measure(line.text));
    const int textHeight = static_cast<int>(layout.lines.size()) * request.body.lineHeight;

    const int forContent = std::max(textLeft + textWidth + marginX, button.width + 2 * marginX);
    // Without a measuring function for the title, the caption asks for no width.
    const int forCaption =
        request.title.measure ? request.title.measure(request.caption) + request.captionHeight + 2 * base.width : 0;
    // The screen limit caps just the caption's wish; the content's width stands even where it is
    // larger.
    layout.client.width = std::max(forContent, std::min(forCaption, widestClient));

    const int bodyHeight = std::max(withIcon ? iconSide : 0, textHeight);
    if (withIcon) layout.icon = Rect::fromSize(Point{marginX, marginTop}, Size{iconSide, iconSide});
    // One 13-pixel line beside a 32-pixel icon starts (32 - 13) / 2 = 9 pixels below the margin; a
    // text taller than the icon starts at the margin itself.
    layout.text =
        Rect::fromSize(Point{textLeft, marginTop + (bodyHeight - textHeight) / 2}, Size{textWidth, textHeight});
    layout.button =
        Rect::fromSize(Point{(layout.client.width - button.width) / 2, marginTop + bodyHeight + gapY}, button);
    layout.client.height = layout.button.bottom + marginBottom;
    return layout;
}

}  // namespace platform::look
