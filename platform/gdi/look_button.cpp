#include "platform/gdi/look_button.h"

#include "platform/gdi/look_label.h"

namespace platform::look {

namespace {

Rect inset(const Rect& area, int by) {
    return Rect{area.left + by, area.top + by, area.right - by, area.bottom - by};
}

// The outline without its corners: what makes the button look rounded.
void drawRoundedOutline(const Canvas& canvas, const Rect& area) {
    canvas.fill(Rect{area.left + 1, area.top, area.right - 1, area.top + 1}, windowFrame);
    canvas.fill(Rect{area.left + 1, area.bottom - 1, area.right - 1, area.bottom}, windowFrame);
    canvas.fill(Rect{area.left, area.top + 1, area.left + 1, area.bottom - 1}, windowFrame);
    canvas.fill(Rect{area.right - 1, area.top + 1, area.right, area.bottom - 1}, windowFrame);
}

// Raised: light from the top left, one line of highlight there and two of
// shadow on the bottom and right, the inner shadow a pixel shorter at both
// ends so that the bevel meets the highlight on a diagonal.
void drawRaisedFace(const Canvas& canvas, const Rect& face) {
    canvas.fill(face, buttonFace);
    canvas.fill(Rect{face.left, face.top, face.right - 1, face.top + 1}, buttonHighlight);
    canvas.fill(Rect{face.left, face.top, face.left + 1, face.bottom - 1}, buttonHighlight);
    canvas.fill(Rect{face.left, face.bottom - 1, face.right, face.bottom}, buttonShadow);
    canvas.fill(Rect{face.right - 1, face.top, face.right, face.bottom}, buttonShadow);
    canvas.fill(Rect{face.left + 1, face.bottom - 2, face.right - 1, face.bottom - 1}, buttonShadow);
    canvas.fill(Rect{face.right - 2, face.top + 1, face.right - 1, face.bottom - 1}, buttonShadow);
}

// Pushed in: the face sinks, leaving only a shadow on the top and left.
void drawPressedFace(const Canvas& canvas, const Rect& face) {
    canvas.fill(face, buttonFace);
    canvas.fill(Rect{face.left, face.top, face.right, face.top + 1}, buttonShadow);
    canvas.fill(Rect{face.left, face.top, face.left + 1, face.bottom}, buttonShadow);
}

}  // namespace

void drawPushButton(const Canvas& canvas, const Rect& bounds, std::string_view label, const Font& font,
                    const ButtonState& state) {
    if (bounds.width() < 2 || bounds.height() < 2) return;
    const Canvas inside = canvas.within(bounds);
    drawRoundedOutline(inside, bounds);
    Rect face = inset(bounds, 1);
    if (state.kind == ButtonKind::Default) {
        inside.frame(face, windowFrame);
        face = inset(face, 1);
    }
    const bool pressed = state.press == Press::Pressed;
    if (pressed) {
        drawPressedFace(inside, face);
    } else {
        drawRaisedFace(inside, face);
    }

    const MnemonicLabel text = parseMnemonic(label);
    const Size size = labelSize(font, text);
    const int shift = pressed ? 1 : 0;
    const Point topLeft{bounds.left + (bounds.width() - size.width) / 2 + shift,
                        bounds.top + (bounds.height() - size.height) / 2 + shift};
    // The text stays off the bevel, whatever its length.
    const Canvas onFace = inside.within(Rect{face.left + 1, face.top + 1, face.right - 2, face.bottom - 2});
    const bool enabled = state.enablement == Enablement::Enabled;
    drawLabel(onFace, font, topLeft, text, enabled ? buttonText : grayText);
    if (enabled && state.focus == Focus::Focused && !text.text.empty()) {
        onFace.dottedFrame(focusRectAround(topLeft, size), windowFrame);
    }
}

}  // namespace platform::look
