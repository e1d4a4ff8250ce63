/*
 * Measures and paints window frames as nested rings with an optional caption bar laid over them.
 * nonClientInsets gives the space a style takes, and the drawing functions use the same ring
 * widths and bar height, so both sides must change together for the client area to meet the frame.
 * drawWindowFrame picks the rings by style, then adds the bar, which goes last because its outline
 * shares a line with the ring or border beneath it.
 */
#include "platform/look/look_frame.h"

#include <algorithm>

namespace platform::look {

namespace {

// Outline, band, inner line, in the look's pixels.
constexpr int modalBand = 3;
// The whole depth of a ringed side, 5 of the look's pixels. One less gives the offset of the inner
// line.
constexpr int modalSide = 1 + modalBand + 1;

// Grey, with a short white bar that stands out of it: a black outline and a
// shadow a pixel below and to the right.
void drawSystemMenuBox(const Canvas& canvas, const Rect& box) {
    const int u = canvas.unit();
    canvas.fill(box, buttonFace);
    const int side = box.width();
    const int barWidth = side * 2 / 3;
    const int barHeight = 4 * u;
    // The extra unit taken off leaves room for the shadow, so bar and shadow are centred as one
    // shape. In a box of 18 at unit 1 the bar is 12 by 4 and starts at 2, 6.
    const Rect bar =
        Rect::fromSize(Point{box.left + (side - barWidth - u) / 2, box.top + (box.height() - barHeight - u) / 2},
                       Size{barWidth, barHeight});
    // The shadow goes first and the bar covers most of it, leaving a strip on the right and one
    // below.
    canvas.fill(bar.offset(u, u), buttonShadow);
    canvas.fill(bar, buttonHighlight);
    canvas.frame(bar, windowFrame);
}

// The outline, the band and the inner line.
void drawRings(const Canvas& canvas, const Rect& window, Color band) {
    const int u = canvas.unit();
    auto inset = [&](int by) { return Rect{window.left + by, window.top + by, window.right - by, window.bottom - by}; };
    // Each ring starts where the one before ends: at unit 1 the insets are 0, 1 and 4, with
    // thicknesses of 1, 3 and 1.
    canvas.band(inset(0), u, windowFrame);
    canvas.band(inset(u), modalBand * u, band);
    canvas.band(inset((modalSide - 1) * u), u, windowFrame);
}

// The band in the caption's colour.
void drawModalRings(const Canvas& canvas, const Rect& window, Activation activation) {
    drawRings(canvas, window, activation == Activation::Active ? activeCaption : inactiveCaption);
}

// The band in the border's grey, whether active or not, and the notches that
// mark off the corners, a caption bar's height from each end of every side.
void drawSizingRings(const Canvas& canvas, const Rect& window, int grip) {
    drawRings(canvas, window, buttonFace);
    const int u = canvas.unit();
    const int side = modalSide * u;
    const int w = window.width();
    const int h = window.height();
    // On a side no longer than two grips the notches from the two ends would meet or cross, so a
    // small window gets none at all.
    if (w <= 2 * grip || h <= 2 * grip) return;
    // The extra unit on the far side makes the notches mirror each other: each leaves exactly grip
    // pixels between itself and its corner.
    for (int x : {window.left + grip, window.right - grip - u}) {
        canvas.fill(Rect{x, window.top, x + u, window.top + side}, windowFrame);
        canvas.fill(Rect{x, window.bottom - side, x + u, window.bottom}, windowFrame);
    }
    for (int y : {window.top + grip, window.bottom - grip - u}) {
        canvas.fill(Rect{window.left, y, window.left + side, y + u}, windowFrame);
        canvas.fill(Rect{window.right - side, y, window.right, y + u}, windowFrame);
    }
}

// The caption bar of a window with rings: its upper line is the inner ring.
Rect barInsideRings(const Rect& window, const Font& captionFont, int unit) {
    // Stops one unit short of the full ring depth, so the bar's outline falls on the inner line at
    // the top, left and right and the two don't make a double line.
    const int inner = (modalSide - 1) * unit;
    return Rect{window.left + inner, window.top + inner, window.right - inner,
                window.top + inner + captionBarHeight(captionFont, unit)};
}

}  // namespace

int captionBarHeight(const Font& captionFont, int unit) {
    return captionFont.height() + 7 * unit;
}

FrameMetrics nonClientInsets(const FrameStyle& style, int captionHeight, int unit) {
    FrameMetrics metrics;
    const int side = modalSide * unit;
    switch (style.kind) {
        case FrameKind::None: break;
        case FrameKind::Border: metrics = FrameMetrics{unit, unit, unit, unit}; break;
        case FrameKind::ModalFrame:
        case FrameKind::SizingFrame: metrics = FrameMetrics{side, side, side, side}; break;
    }
    // The shared line is counted once. With a bar of 20 at unit 1, a modal or sizing frame has a
    // top of 5 - 1 + 20 = 24 and a border 1 - 1 + 20 = 20. Without a frame there is no line to
    // share, and the maximum with 0 keeps the top at 20. captionHeight should come from
    // captionBarHeight with the same unit.
    if (style.caption == CaptionBar::With) {
        // The bar's upper line is the frame's innermost one.
        metrics.top = std::max(metrics.top - unit, 0) + captionHeight;
    }
    return metrics;
}

void drawCaptionBar(const Canvas& canvas, const Rect& bar, std::string_view caption, Activation activation,
                    const Font& captionFont) {
    const int u = canvas.unit();
    // Below three units there is no room for anything between the outline's two lines, so nothing
    // is painted.
    if (bar.width() < 3 * u || bar.height() < 3 * u) return;
    const Canvas inside = canvas.within(bar);
    inside.frame(bar, windowFrame);
    const Rect interior{bar.left + u, bar.top + u, bar.right - u, bar.bottom - u};
    // The menu box is a square as tall as the interior. In a bar narrower than that, the clip to
    // the interior cuts it off.
    const Rect box = Rect::fromSize(Point{interior.left, interior.top}, Size{interior.height(), interior.height()});
    drawSystemMenuBox(inside.within(interior), box);
    inside.fill(Rect{box.right, interior.top, box.right + u, interior.bottom}, windowFrame);

    const bool active = activation == Activation::Active;
    const Rect title{box.right + u, interior.top, interior.right, interior.bottom};
    const Canvas onTitle = inside.within(title);
    onTitle.fill(title, active ? activeCaption : inactiveCaption);
    const int width = captionFont.textWidth(caption);
    // Centred while it fits; a caption too long for the bar shows its start.
    const int left = width <= title.width() - 2 * u ? title.left + (title.width() - width) / 2 : title.left + u;
    // Adding 1 puts an odd spare row above the text: 18 rows and a font of 13 leave 3 above and 2
    // below.
    const int top = title.top + (title.height() - captionFont.height() + 1) / 2;
    onTitle.text(captionFont, Point{left, top}, caption, active ? activeCaptionText : inactiveCaptionText);
}

void drawModalFrame(const Canvas& canvas, const Rect& window, std::string_view caption, Activation activation,
                    const Font& captionFont) {
    // The rings must come before the bar, whose outline is drawn over the inner one.
    drawModalRings(canvas.within(window), window, activation);
    drawCaptionBar(canvas, barInsideRings(window, captionFont, canvas.unit()), caption, activation, captionFont);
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
            // The grip reaches down to the caption bar's bottom, 4 + 20 = 24 pixels with a
            // 13-pixel font at unit 1, so the upper side notches sit directly under the bar.
            drawSizingRings(canvas.within(window), window,
                            (modalSide - 1) * canvas.unit() + captionBarHeight(captionFont, canvas.unit()));
            if (withCaption) {
                drawCaptionBar(canvas, barInsideRings(window, captionFont, canvas.unit()), caption, activation,
                               captionFont);
            }
            return;
        // Leaves the switch instead of returning, because a border and no frame share the bar code
        // below. Ringed frames have placed their own bar inside the rings by then.
        case FrameKind::Border: canvas.within(window).frame(window, windowFrame); break;
        case FrameKind::None: break;
    }
    if (withCaption) {
        // The bar takes the window's full width from its very top, so its outline covers the
        // border's upper line.
        const Rect bar{window.left, window.top, window.right,
                       window.top + captionBarHeight(captionFont, canvas.unit())};
        drawCaptionBar(canvas, bar, caption, activation, captionFont);
    }
}

}  // namespace platform::look
