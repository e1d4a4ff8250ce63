#include "platform/look/look_check_box.h"

#include "platform/look/look_label.h"

namespace platform::look {

int checkBoxSide(const Font& font) {
    return font.height();
}

void drawCheckBox(const Canvas& canvas, const Rect& bounds, std::string_view label, const Font& font, CheckState check,
                  Focus focus, Enablement enablement) {
    const Canvas inside = canvas.within(bounds);
    inside.fill(bounds, dialogBackground);

    const int side = checkBoxSide(font);
    const Rect box = Rect::fromSize(Point{bounds.left, bounds.top + (bounds.height() - side) / 2}, Size{side, side});
    inside.frame(box, windowFrame);
    if (check == CheckState::Checked) {
        // Two diagonals from corner to corner of the white inside, a unit thick.
        const int u = inside.unit();
        const int span = side - 2 * u;
        for (int step = 0; step + u <= span; ++step) {
            inside.pixel(Point{box.left + u + step, box.top + u + step}, windowFrame);
            inside.pixel(Point{box.left + u + step, box.bottom - 2 * u - step}, windowFrame);
        }
    }

    const MnemonicLabel text = parseMnemonic(label);
    const Size size = labelSize(font, text);
    // A third of the square between it and the label: 4 pixels for 13.
    const Point topLeft{box.right + side / 3, bounds.top + (bounds.height() - size.height) / 2};
    const bool enabled = enablement == Enablement::Enabled;
    drawLabel(inside, font, topLeft, text, enabled ? windowText : grayText);
    if (enabled && focus == Focus::Focused && !text.text.empty()) {
        inside.dottedFrame(focusRectAround(topLeft, size, inside.unit()), windowFrame);
    }
}

void drawGroupBox(const Canvas& canvas, const Rect& bounds, std::string_view label, const Font& font,
                  Enablement enablement) {
    const Canvas inside = canvas.within(bounds);
    const int lineY = bounds.top + font.height() / 2;
    inside.frame(Rect{bounds.left, lineY, bounds.right, bounds.bottom}, windowFrame);
    const MnemonicLabel text = parseMnemonic(label);
    if (text.text.empty()) return;
    const Size size = labelSize(font, text);
    // In by about an average character and a bit: 8 pixels with the system font.
    const Point topLeft{bounds.left + font.averageCharWidth() + 2 * canvas.unit(), bounds.top};
    // The line stops a pixel short of the text on either side.
    const int u = inside.unit();
    inside.fill(Rect{topLeft.x - u, topLeft.y, topLeft.x + size.width + u, topLeft.y + size.height}, dialogBackground);
    drawLabel(inside, font, topLeft, text, enablement == Enablement::Enabled ? windowText : grayText);
}

}  // namespace platform::look
