#include "platform/gdi/look_frame.h"

#include <algorithm>

namespace platform::look {

namespace {

// Outline, band, inner line.
constexpr int modalBand = 3;
constexpr int modalSide = 1 + modalBand + 1;

// Grey, with a short white bar that stands out of it: a black outline and a
// shadow a pixel below and to the right.
void drawSystemMenuBox(const Canvas& canvas, const Rect& box) {
    canvas.fill(box, buttonFace);
    const int side = box.width();
    const int barWidth = side * 2 / 3;
    constexpr int barHeight = 4;
    const Rect bar =
        Rect::fromSize(Point{box.left + (side - barWidth - 1) / 2, box.top + (box.height() - barHeight - 1) / 2},
                       Size{barWidth, barHeight});
    canvas.fill(bar.offset(1, 1), buttonShadow);
    canvas.fill(bar, buttonHighlight);
    canvas.frame(bar, windowFrame);
}

// The outline, the band and the inner line.
void drawRings(const Canvas& canvas, const Rect& window, Color band) {
    for (int ring = 0; ring < modalSide; ++ring) {
        const bool line = ring == 0 || ring == modalSide - 1;
        canvas.frame(Rect{window.left + ring, window.top + ring, window.right - ring, window.bottom - ring},
                     line ? windowFrame : band);
    }
}

// The band in the caption's colour.
void drawModalRings(const Canvas& canvas, const Rect& window, Activation activation) {
    drawRings(canvas, window, activation == Activation::Active ? activeCaption : inactiveCaption);
}

// The band in the border's grey, whether active or not, and the notches that
// mark off the corners, a caption bar's height from each end of every side.
void drawSizingRings(const Canvas& canvas, const Rect& window, int grip) {
    drawRings(canvas, window, buttonFace);
    const int w = window.width();
    const int h = window.height();
    if (w <= 2 * grip || h <= 2 * grip) return;
    for (int x : {window.left + grip, window.right - grip - 1}) {
        canvas.fill(Rect{x, window.top, x + 1, window.top + modalSide}, windowFrame);
        canvas.fill(Rect{x, window.bottom - modalSide, x + 1, window.bottom}, windowFrame);
    }
    for (int y : {window.top + grip, window.bottom - grip - 1}) {
        canvas.fill(Rect{window.left, y, window.left + modalSide, y + 1}, windowFrame);
        canvas.fill(Rect{window.right - modalSide, y, window.right, y + 1}, windowFrame);
    }
}

// The caption bar of a window with rings: its upper line is the inner ring.
Rect barInsideRings(const Rect& window, const Font& captionFont) {
    const int inner = modalSide - 1;
    return Rect{window.left + inner, window.top + inner, window.right - inner,
                window.top + inner + captionBarHeight(captionFont)};
}

}  // namespace

int captionBarHeight(const Font& captionFont) {
    return captionFont.height() + 7;
}

FrameMetrics nonClientInsets(const FrameStyle& style, int captionHeight) {
    FrameMetrics metrics;
    switch (style.kind) {
        case FrameKind::None: break;
        case FrameKind::Border: metrics = FrameMetrics{1, 1, 1, 1}; break;
        case FrameKind::ModalFrame:
        case FrameKind::SizingFrame: metrics = FrameMetrics{modalSide, modalSide, modalSide, modalSide}; break;
    }
    if (style.caption == CaptionBar::With) {
        // The bar's upper line is the frame's innermost one.
        metrics.top = std::max(metrics.top - 1, 0) + captionHeight;
    }
    return metrics;
}

void drawCaptionBar(const Canvas& canvas, const Rect& bar, std::string_view caption, Activation activation,
                    const Font& captionFont) {
    if (bar.width() < 3 || bar.height() < 3) return;
    const Canvas inside = canvas.within(bar);
    inside.frame(bar, windowFrame);
    const Rect interior{bar.left + 1, bar.top + 1, bar.right - 1, bar.bottom - 1};
    const Rect box = Rect::fromSize(Point{interior.left, interior.top}, Size{interior.height(), interior.height()});
    drawSystemMenuBox(inside.within(interior), box);
    inside.fill(Rect{box.right, interior.top, box.right + 1, interior.bottom}, windowFrame);

    const bool active = activation == Activation::Active;
    const Rect title{box.right + 1, interior.top, interior.right, interior.bottom};
    const Canvas onTitle = inside.within(title);
    onTitle.fill(title, active ? activeCaption : inactiveCaption);
    const int width = captionFont.textWidth(caption);
    // Centred while it fits; a caption too long for the bar shows its start.
    const int left = width <= title.width() - 2 ? title.left + (title.width() - width) / 2 : title.left + 1;
    const int top = title.top + (title.height() - captionFont.height() + 1) / 2;
    onTitle.text(captionFont, Point{left, top}, caption, active ? activeCaptionText : inactiveCaptionText);
}

void drawModalFrame(const Canvas& canvas, const Rect& window, std::string_view caption, Activation activation,
                    const Font& captionFont) {
    drawModalRings(canvas.within(window), window, activation);
    drawCaptionBar(canvas, barInsideRings(window, captionFont), caption, activation, captionFont);
}

void drawWindowFrame(const Canvas& canvas, const Rect& window, const FrameStyle& style, std::string_view caption,
                     Activation activation, const Font& captionFont) {
    const bool withCaption = style.caption == CaptionBar::With;
    switch (style.kind) {
        case FrameKind::ModalFrame:
            if (withCaption) {
                drawModalFrame(canvas, window, caption, activation, captionFont);
            } else {
                drawModalRings(canvas.within(window), window, activation);
            }
            return;
        case FrameKind::SizingFrame:
            drawSizingRings(canvas.within(window), window, modalSide - 1 + captionBarHeight(captionFont));
            if (withCaption) {
                drawCaptionBar(canvas, barInsideRings(window, captionFont), caption, activation, captionFont);
            }
            return;
        case FrameKind::Border: canvas.within(window).frame(window, windowFrame); break;
        case FrameKind::None: break;
    }
    if (withCaption) {
        const Rect bar{window.left, window.top, window.right, window.top + captionBarHeight(captionFont)};
        drawCaptionBar(canvas, bar, caption, activation, captionFont);
    }
}

}  // namespace platform::look
