/*
 * Builds the pointer's picture from an arrow drawn as text, one character to a pixel.
 */
#include "platform/wayland/pointer_arrow.h"

#include <string_view>

namespace platform::wayland {

PointerArrow pointerArrow() {
    // X black, o white, blank clear.
    static constexpr std::string_view rows[] = {
        "X           ", "XX          ", "XoX         ", "XooX        ", "XoooX       ", "XooooX      ", "XoooooX     ",
        "XooooooX    ", "XoooooooX   ", "XooooooooX  ", "XoooooXXXXX ", "XooXooX     ", "XoX XooX    ", "XX  XooX    ",
        "X    XooX   ", "     XooX   ", "      XooX  ", "      XooX  ", "       XX   ",
    };
    PointerArrow arrow;
    // The width is taken from the first row alone, so every row must be equally long, or the
    // pixels after it shift.
    arrow.picture.size = Size{static_cast<int>(rows[0].size()), static_cast<int>(std::size(rows))};
    for (std::string_view row : rows) {
        for (char pixel : row) {
            // Each pixel is either opaque or wholly clear, so its premultiplied and plain values
            // are the same.
            arrow.picture.pixels.push_back(pixel == 'X' ? 0xFF000000u : pixel == 'o' ? 0xFFFFFFFFu : 0u);
        }
    }
    return arrow;
}

}  // namespace platform::wayland
