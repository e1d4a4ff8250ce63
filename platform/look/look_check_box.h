// Check boxes and group boxes.
#pragma once

#include <string_view>

#include "platform/look/look_canvas.h"
#include "platform/look/look_colors.h"

namespace platform::look {

enum class CheckState { Unchecked, Checked };

// The side of a check box's square: the font's height, 13 pixels with the
// system font.
int checkBoxSide(const Font& font);

// The square at the left of `bounds`, the label to its right, both centred
// vertically; the focus is a dotted rectangle around the label.
void drawCheckBox(const Canvas& canvas, const Rect& bounds, std::string_view label, const Font& font, CheckState check,
                  Focus focus, Enablement enablement);

// A 1-pixel rectangle whose top line runs through the middle of the label
// at its top left. Only the frame and the label are painted: the inside
// keeps the controls the group holds.
void drawGroupBox(const Canvas& canvas, const Rect& bounds, std::string_view label, const Font& font,
                  Enablement enablement);

}  // namespace platform::look
