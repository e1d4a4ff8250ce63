#include "platform/kernel/case_mapping.h"

namespace platform {

// Letters outside a-z that have both cases in the set: the Latin-1 block
// 0xE0-0xFE (but the division sign 0xF7) pairs with 0xC0-0xDE, and four
// letters sit in the 0x80 block. Sharp s (0xDF) and micro (0xB5) have no
// upper-case form in the set and stay as they are.
uint8_t upperCase1252(uint8_t character) {
    if (character >= 'a' && character <= 'z') return static_cast<uint8_t>(character - 0x20);
    if (character >= 0xE0 && character <= 0xFE && character != 0xF7) {
        return static_cast<uint8_t>(character - 0x20);
    }
    switch (character) {
        case 0x9A: return 0x8A;  // s with caron
        case 0x9C: return 0x8C;  // ligature oe
        case 0x9E: return 0x8E;  // z with caron
        case 0xFF: return 0x9F;  // y with diaeresis
        default: return character;
    }
}

}  // namespace platform
