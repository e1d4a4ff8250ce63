// Static controls: left-aligned wrapped text and the filled black rectangle.
#pragma once

#include <string_view>

#include "platform/look/look_canvas.h"
#include "platform/look/look_colors.h"

namespace platform::look {

// Whether '&' in a control's text marks a mnemonic or is shown as it is.
enum class Prefix { Mnemonics, Literal };

// Black (or, disabled, grey) text on the dialog background, wrapped to the
// width of `bounds`, one font height a line; what does not fit is clipped.
void drawStaticText(const Canvas& canvas, const Rect& bounds, std::string_view text, const Font& font,
                    Enablement enablement, Prefix prefix = Prefix::Mnemonics);

// A rectangle filled with the window frame's colour.
void drawBlackRectangle(const Canvas& canvas, const Rect& bounds);

}  // namespace platform::look
