// The keys of a US keyboard as both backends report them: key names of
// scripts and tests, scan codes, and the characters keys type.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// Virtual keys the program never names (platform/api has those it does),
// kept here so that every common key reports a key of its own.
constexpr uint8_t virtualKeyPause = 0x13;
constexpr uint8_t virtualKeyCapital = 0x14;
constexpr uint8_t virtualKeyInsert = 0x2D;
constexpr uint8_t virtualKeyNumpad0 = 0x60;
constexpr uint8_t virtualKeyMultiply = 0x6A;
constexpr uint8_t virtualKeyAdd = 0x6B;
constexpr uint8_t virtualKeySubtract = 0x6D;
constexpr uint8_t virtualKeyDecimal = 0x6E;
constexpr uint8_t virtualKeyDivide = 0x6F;
// The punctuation keys of a US keyboard, by the character they type unshifted.
constexpr uint8_t virtualKeySemicolon = 0xBA;
constexpr uint8_t virtualKeyEqual = 0xBB;
constexpr uint8_t virtualKeyComma = 0xBC;
constexpr uint8_t virtualKeyMinus = 0xBD;
constexpr uint8_t virtualKeyPeriod = 0xBE;
constexpr uint8_t virtualKeySlash = 0xBF;
constexpr uint8_t virtualKeyGrave = 0xC0;
constexpr uint8_t virtualKeyBracketLeft = 0xDB;
constexpr uint8_t virtualKeyBackslash = 0xDC;
constexpr uint8_t virtualKeyBracketRight = 0xDD;
constexpr uint8_t virtualKeyApostrophe = 0xDE;

struct KeyInfo {
    uint8_t virtualKey = 0;
    uint8_t scanCode = 0;
};

// A key by name: a letter, a digit, Return, Escape, Tab, Space, BackSpace,
// Delete, Home, End, Left, Right, Up, Down, PageUp, PageDown, F1..F12, Shift,
// Ctrl, Alt.
std::optional<KeyInfo> keyByName(const std::string& name);
// The key (and whether Shift is needed) that types a character on a US
// keyboard; none for characters that have no key.
struct TypedKey {
    KeyInfo key;
    bool shift = false;
};
std::optional<TypedKey> keyForCharacter(uint8_t character);
// The character a key types with the given modifiers, 0 for none.
uint8_t characterForKey(uint8_t virtualKey, bool shift, bool control);
// The scan code of a virtual key on a US keyboard.
uint8_t scanCodeOf(uint8_t virtualKey);

}  // namespace platform
