#include "platform/backend/saver_picture.h"

#include <algorithm>
#include <cstdint>

namespace platform {

Image scaledToCover(const Image& picture, Size screen) {
    Image scaled{screen,
                 std::vector<Color>(static_cast<size_t>(std::max(0, screen.width)) * std::max(0, screen.height))};
    if (picture.size.width <= 0 || picture.size.height <= 0) return scaled;
    // The larger of the two ratios covers; compared as cross products, so
    // that no rounding decides which side is cut.
    const bool byWidth = static_cast<int64_t>(screen.width) * picture.size.height >=
                         static_cast<int64_t>(screen.height) * picture.size.width;
    // Screen pixels per picture pixel as the fraction scale / unit.
    const int64_t scale = byWidth ? screen.width : screen.height;
    const int64_t unit = byWidth ? picture.size.width : picture.size.height;
    // The scaled picture's size, and its top-left corner on the screen.
    const int64_t width = static_cast<int64_t>(picture.size.width) * scale / unit;
    const int64_t height = static_cast<int64_t>(picture.size.height) * scale / unit;
    const int64_t left = (width - screen.width) / 2;
    const int64_t top = (height - screen.height) / 2;
    for (int y = 0; y < screen.height; ++y) {
        // The centre of the pixel, in picture pixels: ((y + top) + 1/2) * unit / scale.
        const int64_t fromY = std::min<int64_t>(((y + top) * 2 + 1) * unit / (2 * scale), picture.size.height - 1);
        for (int x = 0; x < screen.width; ++x) {
            const int64_t fromX = std::min<int64_t>(((x + left) * 2 + 1) * unit / (2 * scale), picture.size.width - 1);
            scaled.pixels[static_cast<size_t>(y) * screen.width + x] =
                picture.at(static_cast<int>(fromX), static_cast<int>(fromY));
        }
    }
    return scaled;
}

}  // namespace platform
