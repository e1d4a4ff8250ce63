// The resolution an output's dialogs are drawn at: 96 dots per inch times
// the output's scale, which the compositor's layout gives exactly (its
// pixels over its logical size: 1.5 at a fractional scale), and the integer
// scale of wl_output gives where the compositor describes no layout.
#pragma once

#include "platform/backend/geometry.h"

namespace platform::wayland {

// From 72 to 384 dots per inch, as the dialogs can be drawn.
int outputDotsPerInch(Size pixels, Size logical, int integerScale);

}  // namespace platform::wayland
