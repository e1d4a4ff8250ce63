#include "platform/look/look_button.h"

#include "platform/look/look_label.h"

namespace platform::look {

namespace {

Rect inset(const Rect& area, int by) {
    return Rect{area.left + by, area.top + by, area.right - by, area.bottom - by};
}

// The outline without its corners: what makes the button look rounded.
void drawRoundedOutline(const Canvas& canvas, const Rect& area) {
    const int u = canvas.unit();
    canvas.fill(Rect{area.left + u, area.top, area.right - u, area.top + u}, windowFrame);
    canvas.fill(Rect{area.left + u, area.bottom - u, area.right - u, area.bottom}, windowFrame);
    canvas.fill(Rect{area.left, area.top + u, area.left + u, area.bottom - u}, windowFrame);
    canvas.fill(Rect{area.right - u, area.top + u, area.right, area.bottom - u}, windowFrame);
}

// Raised: light from the top left, one line of highlight there and two of
// shadow on the bottom and right, the inner shadow a pixel shorter at both
// ends so that the bevel meets the highlight on a diagonal.
void drawRaisedFace(const Canvas& canvas, const Rect& face) {
    const int u = canvas.unit();
    canvas.fill(face, buttonFace);
    canvas.fill(Rect{face.left, face.top, face.right - u, face.top + u}, buttonHighlight);
    canvas.fill(Rect{face.left, face.top, face.left + u, face.bottom - u}, buttonHighlight);
    canvas.fill(Rect{face.left, face.bottom - u, face.right, face.bottom}, buttonShadow);
    canvas.fill(Rect{face.right - u, face.top, face.right, face.bottom}, buttonShadow);
    canvas.fill(Rect{face.left + u, face.bottom - 2 * u, face.right - u, face.bottom - u}, buttonShadow);
    canvas.fill(Rect{face.right - 2 * u, face.top + u, face.right - u, face.bottom - u}, buttonShadow);
}

// Pushed in: the face sinks, leaving only a shadow on the top and left.
void drawPressedFace(const Canvas& canvas, const Rect& face) {
    const int u = canvas.unit();
    canvas.fill(face, buttonFace);
    canvas.fill(Rect{face.left, face.top, face.right, face.top + u}, buttonShadow);
    canvas.fill(Rect{face.left, face.top, face.left + u, face.bottom}, buttonShadow);
}

}  // namespace

void drawPushButton(const Canvas& canvas, const Rect& bounds, std::string_view label, const Font& font,
                    const ButtonState& state) {
    const int u = canvas.unit();
    if (bounds.width() < 2 * u || bounds.height() < 2 * u) return;
    const Canvas inside = canvas.within(bounds);
    drawRoundedOutline(inside, bounds);
    Rect face = inset(bounds, u);
    if (state.kind == ButtonKind::Default) {
        inside.frame(face, windowFrame);
        face = inset(face, u);
    }
    const bool pressed = state.press == Press::Pressed;
    if (pressed) {
        drawPressedFace(inside, face);
    } else {
        drawRaisedFace(inside, face);
    }

    const MnemonicLabel text = parseMnemonic(label);
    const Size size = labelSize(font, text);
    const int shift = pressed ? u : 0;
    const Point topLeft{bounds.left + (bounds.width() - size.width) / 2 + shift,
                        bounds.top + (bounds.height() - size.height) / 2 + shift};
    // The text stays off the bevel, whatever its length.
    const Canvas onFace = inside.within(Rect{face.left + u, face.top + u, face.right - 2 * u, face.bottom - 2 * u});
    const bool enabled = state.enablement == Enablement::Enabled;
    drawLabel(onFace, font, topLeft, text, enabled ? buttonText : grayText);
    if (enabled && state.focus == Focus::Focused && !text.text.empty()) {
        onFace.dottedFrame(focusRectAround(topLeft, size, u), windowFrame);
    }
}

}  // namespace platform::look
