/*
 * Works out an output's dots per inch from its scale and keeps the result within fixed bounds.
 */
#include "platform/wayland/output_resolution.h"

#include <algorithm>

namespace platform::wayland {

int outputDotsPerInch(Size pixels, Size logical, int integerScale) {
    int dpi = 96 * std::max(1, integerScale);
    // Adding half the divisor rounds to the nearest: 2880 pixels over 1920 logical give 277440 /
    // 1920 = 144.
    if (logical.width > 0 && pixels.width > 0) dpi = (96 * pixels.width + logical.width / 2) / logical.width;
    return std::clamp(dpi, 72, 384);
}

}  // namespace platform::wayland
