// One line of control text with its mnemonic underlined: the piece that
// buttons, check boxes, group boxes and static texts share.
#pragma once

#include "platform/gdi/text_layout.h"
#include "platform/look/look_canvas.h"

namespace platform::look {

// The cell the label's text takes: its width by the font's height.
Size labelSize(const Font& font, const MnemonicLabel& label);

// Where the dotted focus rectangle goes around a label's cell: two of the look's
// pixels (`unit`) off its sides, along its top and bottom rows.
Rect focusRectAround(Point topLeft, Size cell, int unit = 1);

// Draws the text with its cell's top-left at `topLeft`, and the mnemonic's
// underline on the row below the baseline, as wide as the character.
void drawLabel(const Canvas& canvas, const Font& font, Point topLeft, const MnemonicLabel& label, Color color);

}  // namespace platform::look
