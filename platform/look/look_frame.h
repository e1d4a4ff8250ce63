// The non-client parts of the dialogs' windows: the modal frame, the plain
// border and the caption bar with its system-menu box.
#pragma once

#include <string_view>

#include "platform/look/look_canvas.h"
#include "platform/look/look_colors.h"

namespace platform::look {

enum class FrameKind { None, Border, ModalFrame, SizingFrame };
enum class CaptionBar { Without, With };

struct FrameStyle {
    FrameKind kind = FrameKind::None;
    CaptionBar caption = CaptionBar::Without;
};

// How far the client area sits inside the window on each side.
struct FrameMetrics {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const FrameMetrics&) const = default;

    Rect client(const Rect& window) const {
        return Rect{window.left + left, window.top + top, window.right - right, window.bottom - bottom};
    }
    Size window(Size client) const { return Size{client.width + left + right, client.height + top + bottom}; }
    Rect outside(const Rect& client) const {
        return Rect{client.left - left, client.top - top, client.right + right, client.bottom + bottom};
    }
};

// The caption bar's height, its black lines above and below included: the
// font's height and 7 of the look's pixels (`unit`, see lookUnit), 20 pixels
// with the 13-pixel caption font.
int captionBarHeight(const Font& captionFont, int unit = 1);

// A modal frame is a black line, a band of 3 pixels and a black line on each
// side (5); its caption bar's upper line is the frame's inner one, so the
// top is 4 + the bar. A sizing frame has the same lines, its band in the
// border's grey, with a notch across the band where each corner's grip
// ends. A border is 1 pixel, and a caption bar on a border (or on nothing)
// starts with that border's line.
// All of it in the look's pixels, `unit` surface pixels each.
FrameMetrics nonClientInsets(const FrameStyle& style, int captionHeight, int unit = 1);

// The bar in `bar` (captionBarHeight tall): a black outline, the system-menu
// box at the left, a black line, then the caption centred in the bold font
// on the caption colour.
void drawCaptionBar(const Canvas& canvas, const Rect& bar, std::string_view caption, Activation activation,
                    const Font& captionFont);

// A modal frame with its caption bar around `window` (the whole window);
// the client area is left alone.
void drawModalFrame(const Canvas& canvas, const Rect& window, std::string_view caption, Activation activation,
                    const Font& captionFont);

// Any of the frames above, as the style asks.
void drawWindowFrame(const Canvas& canvas, const Rect& window, const FrameStyle& style, std::string_view caption,
                     Activation activation, const Font& captionFont);

}  // namespace platform::look
