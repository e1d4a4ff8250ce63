/*
 * Derives a window's frame from its style bits, measures it and draws it into the window's own
 * surface. Measuring and drawing both go through styleOf, so the client area and the drawn frame
 * agree. After drawing, only the frame's bands are reported to the compositor.
 */
#include "platform/user/window_frame.h"

#include "platform/api/dialogs.h"
#include "platform/user/compositor.h"
#include "platform/user/dialog_fonts.h"

namespace platform {

namespace {

// The caption bar with the classic 13-pixel font is 20 pixels.
constexpr int classicCaptionHeight = 20;

look::FrameStyle styleOf(const Window& window) {
    look::FrameStyle style;
    if (window.isChild()) return style;
    // The order decides when several bits are set: a modal frame wins over a sizing frame, and
    // that over a plain border.
    if ((window.style & DS_MODALFRAME) != 0) {
        style.kind = look::FrameKind::ModalFrame;
    } else if ((window.style & sizingFrameStyle) != 0) {
        style.kind = look::FrameKind::SizingFrame;
    } else if ((window.style & WS_BORDER) != 0) {
        style.kind = look::FrameKind::Border;
    }
    // WS_CAPTION is made of two bits, one of them WS_BORDER, so the whole mask is compared; a
    // window with a border alone gets no caption.
    if ((window.style & WS_CAPTION) == WS_CAPTION) style.caption = look::CaptionBar::With;
    return style;
}

int captionHeight() {
    const Font* font = DialogFonts::instance().bold();
    const int unit = DialogFonts::instance().lookUnit();
    // Without a font the classic height is scaled: 20 pixels at unit 1, 40 at unit 2.
    return font != nullptr ? look::captionBarHeight(*font, unit) : classicCaptionHeight * unit;
}

}  // namespace

look::FrameMetrics frameInsets(const Window& window) {
    look::FrameStyle style = styleOf(window);
    if (style.kind == look::FrameKind::None && style.caption == look::CaptionBar::Without) return {};
    return look::nonClientInsets(style, captionHeight(), DialogFonts::instance().lookUnit());
}

void paintFrame(Window& window, look::ActiveState state) {
    // Recorded before the early returns, so it is kept even when nothing is drawn; moveWindow
    // passes it back in to repaint.
    window.frameState = state;
    look::FrameStyle style = styleOf(window);
    // A window without a frame (the saver's) asks for no font: opening one
    // takes milliseconds that its first frame would wait for.
    if (window.surface == nullptr ||
        (style.kind == look::FrameKind::None && style.caption == look::CaptionBar::Without)) {
        return;
    }
    const Font* font = DialogFonts::instance().bold();
    if (font == nullptr) return;
    const look::Canvas canvas = look::Canvas(*window.surface).scaled(DialogFonts::instance().lookUnit());
    Rect local =
        Rect::fromSize({}, window.bounds.width() > 0 ? Size{window.bounds.width(), window.bounds.height()} : Size{});
    look::drawWindowFrame(canvas, local, style, window.text, state, *font);
    // Only the frame changed: the four bands around the client area.
    look::FrameMetrics insets = frameInsets(window);
    Compositor& compositor = Compositor::instance();
    const Rect& b = window.bounds;
    compositor.invalidate(Rect{b.left, b.top, b.right, b.top + insets.top});
    compositor.invalidate(Rect{b.left, b.bottom - insets.bottom, b.right, b.bottom});
    compositor.invalidate(Rect{b.left, b.top, b.left + insets.left, b.bottom});
    compositor.invalidate(Rect{b.right - insets.right, b.top, b.right, b.bottom});
}

}  // namespace platform
