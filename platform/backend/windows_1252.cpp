/*
 * Converts between the two sets one character at a time through a single table for 0x80 to 0x9F;
 * elsewhere byte and code point are equal. The UTF-8 conversion looks up each byte the same way
 * and then encodes the result.
 */
#include "platform/backend/windows_1252.h"

namespace platform {

namespace {

// Windows-1252 is Latin-1, which Unicode starts with, except for 0x80-0x9F:
// where Latin-1 has C1 controls it puts typographic characters. 0 where the
// set defines nothing.
constexpr char32_t from0x80[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

}  // namespace

char32_t unicodeOfWindows1252(uint8_t character) {
    // For example, 0x93 reads entry 0x13 and gives 0x201C.
    if (character >= 0x80 && character <= 0x9F) return from0x80[character - 0x80];
    return character;
}

uint8_t windows1252OfUnicode(char32_t codePoint) {
    // The code points 0x80 to 0x9F are kept out of this shortcut; the table holds none of them, so
    // they give 0.
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) return static_cast<uint8_t>(codePoint);
    for (int i = 0; i < 32; ++i) {
        if (from0x80[i] != 0 && from0x80[i] == codePoint) return static_cast<uint8_t>(0x80 + i);
    }
    return 0;
}

std::string utf8OfWindows1252(std::string_view text) {
    std::string utf8;
    for (char byte : text) {
        // char may be signed, and without the cast 0xE9 could arrive as a negative number.
        const char32_t code = unicodeOfWindows1252(static_cast<uint8_t>(byte));
        // A zero byte in the text is dropped here as well.
        if (code == 0) continue;
        if (code < 0x80) {
            utf8 += static_cast<char>(code);
        } else if (code < 0x800) {
            // 0xE9 becomes the two bytes 0xC3 0xA9.
            utf8 += static_cast<char>(0xC0 | (code >> 6));
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            // Three bytes are enough, as the table's highest entry is 0x2122; 0x20AC becomes 0xE2
            // 0x82 0xAC.
            utf8 += static_cast<char>(0xE0 | (code >> 12));
            utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return utf8;
}

}  // namespace platform
