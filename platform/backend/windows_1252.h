// Windows-1252, the character set of every text the program handles, and
// Unicode, which fonts, X and script files speak. One table for both ways:
// the font draws through it, the backends type through it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The Unicode code point of a Windows-1252 byte; 0 for the five bytes the
// set leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D).
char32_t unicodeOfWindows1252(uint8_t character);

// The Windows-1252 byte of a Unicode code point; 0 when the set lacks it.
uint8_t windows1252OfUnicode(char32_t codePoint);

// A Windows-1252 text in UTF-8, for the displays' titles; the undefined
// bytes are left out.
std::string utf8OfWindows1252(std::string_view text);

}  // namespace platform
