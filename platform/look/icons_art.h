// The system icons of the message boxes, drawn here as pixel art, and the
// drawing of 16-colour icons given as rows of text.
#pragma once

#include "platform/backend/surface.h"

namespace platform {

// An icon as the module's resources give one: a row of text a line, a
// hexadecimal digit (0-9, A-F) a pixel naming a colour of the standard
// 16-colour palette; any other character is transparent.
struct IconArt {
    int width = 0;
    int height = 0;
    const char* const* rows = nullptr;
};

// The 16-colour palette: black, navy, green, teal, maroon, purple, olive,
// silver, grey, blue, lime, aqua, red, fuchsia, yellow, white.
Color paletteColor(int index);

// The stop sign: a white hand on a red octagon with a white rim.
IconArt stopIcon();
// The warning: a black '!' on a round yellow sign.
IconArt exclamationIcon();

// Paints the icon with its top-left at `topLeft`, inside `clip`, leaving
// the transparent pixels (and those past the end of a short row) alone.
// Each pixel of the art is drawn as a square of `factor` x `factor` pixels,
// so that a whole-number enlargement stays crisp.
void drawIcon(Surface& surface, Point topLeft, const char* const* rows, int width, int height, const Rect& clip,
              int factor = 1);
void drawIcon(Surface& surface, Point topLeft, const IconArt& icon, const Rect& clip, int factor = 1);

}  // namespace platform
