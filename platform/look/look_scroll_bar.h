// The vertical scroll bar: an arrow box at each end, a light grey track and
// a raised thumb of a fixed size whose place shows the position.
#pragma once

#include "platform/look/look_canvas.h"
#include "platform/look/look_colors.h"

namespace platform::look {

struct ScrollBarParts {
    Rect up;     // the arrow box at the top, as tall as the bar is wide
    Rect down;   // the one at the bottom
    Rect track;  // between them
    Rect thumb;  // a square on the track; empty when the track has no room for it
};

// Where the parts of a bar in `bar` lie for `position` from 0 to `maximum`.
// The thumb's length does not change with the range, only its place.
ScrollBarParts scrollBarParts(const Rect& bar, int position, int maximum);

// What a click at `point` on a bar asks for.
enum class ScrollRequest { None, LineUp, LineDown, PageUp, PageDown };
ScrollRequest scrollRequestAt(const ScrollBarParts& parts, Point point);

// A bar with nothing to scroll (maximum 0) is disabled: grey arrows, no thumb.
void drawVerticalScrollBar(const Canvas& canvas, const Rect& bar, int position, int maximum);

}  // namespace platform::look
