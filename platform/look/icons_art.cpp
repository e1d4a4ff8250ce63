/*
 * Keeps two icons as rows of text and paints icons of that form onto a surface. Painting first
 * sorts the pixels by colour into masks, reading each character as a palette index, and then has
 * the surface fill each mask that was used. The palette's order is therefore tied to the digits in
 * the art.
 */
#include "platform/look/icons_art.h"

#include <array>

namespace platform {

namespace {

// A colour's position is the value of its digit: 'C' is 12, which gives 0xFF0000, red.
constexpr std::array<Color, 16> palette = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
    0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
};

// '.' is transparent; the grey at the bottom right is a drop shadow.
constexpr const char* const stopRows[32] = {
    "........00000000000000..........", ".......0FFFFFFFFFFFFFF0.........", "......0FFFFFFFFFFFFFFFF0........",
    ".....0FFFCCCCCCCCCCCCFFF0.......", "....0FFFCCCCCCCCCCCCCCFFF0......", "...0FFFCCCCCCCFCCCCCCCCFFF0.....",
    "..0FFFCCCCFCCFFFCCCCCCCCFFF0....", ".0FFFCCCCFFFCFFFCCFCCCCCCFFF0...", "0FFFCCCCCFFFCFFFCFFFCCCCCCFFF0..",
    "0FFCCCCCCFFFCFFFCFFFCCFCCCCFF08.", "0FFCCCCCCFFFCFFFCFFFCFFFCCCFF088", "0FFCCCCCCFFFCFFFCFFFCFFFCCCFF088",
    "0FFCCCCCCFFFCFFFCFFFCFFFCCCFF088", "0FFCCCCCCFFFCFFFCFFFCFFFCCCFF088", "0FFCCCCCCFFFCFFFCFFFCFFFCCCFF088",
    "0FFCCCFCCFFFFFFFFFFFFFFFCCCFF088", "0FFCCFFFCFFFFFFFFFFFFFFFCCCFF088", "0FFCCFFFCFFFFFFFFFFFFFFFCCCFF088",
    "0FFCCFFFFFFFFFFFFFFFFFFFCCCFF088", "0FFCCCFFFFFFFFFFFFFFFFFFCCCFF088", "0FFCCCCFFFFFFFFFFFFFFFFFCCCFF088",
    "0FFFCCCCFFFFFFFFFFFFFFFCCCFFF088", ".0FFFCCCCFFFFFFFFFFFFFFCCFFF0888", "..0FFFCCCCFFFFFFFFFFFFCCFFF08888",
    "...0FFFCCCFFFFFFFFFFFFCFFF08888.", "....0FFFCCCCCCCCCCCCCCFFF08888..", ".....0FFFCCCCCCCCCCCCFFF08888...",
    "......0FFFFFFFFFFFFFFFF08888....", ".......0FFFFFFFFFFFFFF08888.....", "........000000000000008888......",
    ".........8888888888888888.......", "..........88888888888888........",
};

// '0' draws both the rim and the mark, 'E' the sign and '8' the shadow.
constexpr const char* const exclamationRows[32] = {
    ".............0000...............", ".........0000EEEE0000...........", ".......000EEEEEEEEEE000.........",
    "......00EEEEEEEEEEEEEE00........", ".....0EEEEEEEEEEEEEEEEEE0.......", "....0EEEEEEEEE00EEEEEEEEE0......",
    "...0EEEEEEEEE0000EEEEEEEEE0.....", "..00EEEEEEEEE0000EEEEEEEEE00....", "..0EEEEEEEEEE0000EEEEEEEEEE08...",
    ".00EEEEEEEEEE0000EEEEEEEEEE008..", ".0EEEEEEEEEEE0000EEEEEEEEEEE08..", ".0EEEEEEEEEEE0000EEEEEEEEEEE088.",
    ".0EEEEEEEEEEEE00EEEEEEEEEEEE088.", "0EEEEEEEEEEEEE00EEEEEEEEEEEEE088", "0EEEEEEEEEEEEE00EEEEEEEEEEEEE088",
    "0EEEEEEEEEEEEE00EEEEEEEEEEEEE088", "0EEEEEEEEEEEEE00EEEEEEEEEEEEE088", ".0EEEEEEEEEEEEEEEEEEEEEEEEEE0888",
    ".0EEEEEEEEEEEEEEEEEEEEEEEEEE0888", ".0EEEEEEEEEEEE00EEEEEEEEEEEE0888", ".00EEEEEEEEEE0000EEEEEEEEEE00888",
    "..0EEEEEEEEEE0000EEEEEEEEEE08888", "..00EEEEEEEEEE00EEEEEEEEEE00888.", "...0EEEEEEEEEEEEEEEEEEEEEE08888.",
    "....0EEEEEEEEEEEEEEEEEEEE08888..", ".....0EEEEEEEEEEEEEEEEEE088888..", "......00EEEEEEEEEEEEEE0088888...",
    ".......000EEEEEEEEEE00088888....", "........80000EEEE0000888888.....", ".........88880000888888888......",
    "...........8888888888888........", ".............888888888..........",
};

// Only capitals count as hexadecimal: 'C' gives 12, while 'c' gives -1 and so stays transparent.
int paletteIndex(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    return -1;
}

}  // namespace

Color paletteColor(int index) {
    // The mask keeps the lookup inside the table by wrapping: 16 gives entry 0 and -1 gives entry
    // 15.
    return palette[static_cast<size_t>(index) & 15];
}

IconArt stopIcon() {
    // The result only points at the rows, which are static, so it may be copied freely and nothing
    // has to be released.
    return IconArt{32, 32, stopRows};
}
IconArt exclamationIcon() {
    return IconArt{32, 32, exclamationRows};
}

void drawIcon(Surface& surface, Point topLeft, const char* const* rows, int width, int height, const Rect& clip,
              int factor) {
    if (rows == nullptr || width <= 0 || height <= 0 || factor < 1) return;
    // One mask a colour: at most sixteen calls, each painting only its pixels.
    std::array<Mask, 16> masks;
    // Tells which masks have been sized; the others stay empty and are skipped when painting.
    std::array<bool, 16> used{};
    for (int y = 0; y < height; ++y) {
        const char* row = rows[y];
        // A null row draws nothing, and the terminating null ends a short one before `width`.
        for (int x = 0; row != nullptr && x < width && row[x] != '\0'; ++x) {
            const int index = paletteIndex(row[x]);
            if (index < 0) continue;
            Mask& mask = masks[index];
            const int scaledWidth = width * factor;
            if (!used[index]) {
                mask.size = Size{scaledWidth, height * factor};
                // One entry for each pixel of the enlarged icon: 32 x 32 at factor 2 takes 64 * 32
                // * 2 = 4096. The cast comes first so that the product is worked out in size_t.
                mask.bits.assign(static_cast<size_t>(scaledWidth) * height * factor, 0);
                used[index] = true;
            }
            // Each of the art's pixels becomes a square of factor x factor.
            for (int dy = 0; dy < factor; ++dy) {
                for (int dx = 0; dx < factor; ++dx) {
                    // Row by row, `scaledWidth` entries each: at width 32 and factor 2, the art's
                    // pixel x = 3, y = 1 sets entries 134 and 135, then 198 and 199.
                    mask.bits[static_cast<size_t>(y * factor + dy) * scaledWidth + x * factor + dx] = 1;
                }
            }
        }
    }
    for (size_t index = 0; index < masks.size(); ++index) {
        // Each pixel of the art is in one mask only, so the masks never overlap and the order of
        // the colours does not matter.
        if (used[index]) surface.fillMask(masks[index], topLeft, palette[index], clip);
    }
}

void drawIcon(Surface& surface, Point topLeft, const IconArt& icon, const Rect& clip, int factor) {
    drawIcon(surface, topLeft, icon.rows, icon.width, icon.height, clip, factor);
}

}  // namespace platform
