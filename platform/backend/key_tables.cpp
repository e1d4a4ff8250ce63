/*
 * Translates between key names, characters, virtual keys and scan codes for a US keyboard, using
 * constant tables and plain arithmetic. A key name or a character is first turned into a virtual
 * key, and scanCodeOf then supplies the scan code that goes with it. characterForKey goes the
 * other way, from a virtual key and its modifiers to a character, reading the same punctuation and
 * digit tables as keyForCharacter so that the two directions agree. Nothing here keeps state
 * between calls.
 */
#include "platform/backend/key_tables.h"

#include <cctype>
#include <cstring>

#include "platform/api/messages.h"

namespace platform {

namespace {

struct NamedKey {
    const char* name;
    uint8_t virtualKey;
};

// Matched whole and with case: "Return" is found, "return" is not. Letters, digits and function
// keys are worked out in keyByName instead.
constexpr NamedKey namedKeys[] = {
    {"Return", VK_RETURN}, {"Escape", VK_ESCAPE}, {"Tab", VK_TAB},     {"Space", VK_SPACE},  {"BackSpace", VK_BACK},
    {"Delete", VK_DELETE}, {"Home", VK_HOME},     {"End", VK_END},     {"Left", VK_LEFT},    {"Right", VK_RIGHT},
    {"Up", VK_UP},         {"Down", VK_DOWN},     {"Shift", VK_SHIFT}, {"Ctrl", VK_CONTROL}, {"Alt", VK_MENU},
    {"PageUp", VK_PRIOR},  {"PageDown", VK_NEXT},
};

// US layout: the punctuation keys and the characters they type without and
// with Shift.
struct PunctuationKey {
    uint8_t virtualKey;
    char plain;
    char shifted;
};
constexpr PunctuationKey punctuation[] = {
    {virtualKeySemicolon, ';', ':'},    {virtualKeyEqual, '=', '+'},       {virtualKeyComma, ',', '<'},
    {virtualKeyMinus, '-', '_'},        {virtualKeyPeriod, '.', '>'},      {virtualKeySlash, '/', '?'},
    {virtualKeyGrave, '`', '~'},        {virtualKeyBracketLeft, '[', '{'}, {virtualKeyBackslash, '\\', '|'},
    {virtualKeyBracketRight, ']', '}'}, {virtualKeyApostrophe, '\'', '"'},
};
// Indexed by the digit, so ')' comes first, for 0, and '%' stands at 5.
constexpr char shiftedDigits[] = ")!@#$%^&*(";

}  // namespace

// Letters go through two parallel arrays: 'E' is at index 2 of letterRows, which gives 0x12. Both
// must keep the same order and length. A result of 0 means that the key has no code here.
uint8_t scanCodeOf(uint8_t virtualKey) {
    static const char* const letterRows = "qwertyuiopasdfghjklzxcvbnm";
    static const uint8_t letterCodes[] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1E, 0x1F, 0x20,
                                          0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32};
    if (virtualKey >= 'A' && virtualKey <= 'Z') {
        // The range check above ensures that strchr finds the letter, so the subtraction below is
        // valid.
        const char* at = std::strchr(letterRows, std::tolower(virtualKey));
        return letterCodes[at - letterRows];
    }
    // '1' gives 0x02 and '9' gives 0x0A; '0' follows at 0x0B, outside this formula because its
    // virtual key comes before '1'.
    if (virtualKey >= '1' && virtualKey <= '9') return static_cast<uint8_t>(0x02 + virtualKey - '1');
    // F1 to F10 run from 0x3B to 0x44. F11 and F12 do not continue that run, so the switch lists
    // them.
    if (virtualKey >= VK_F1 && virtualKey <= VK_F10) return static_cast<uint8_t>(0x3B + virtualKey - VK_F1);
    switch (virtualKey) {
        case '0': return 0x0B;
        case VK_F11: return 0x57;
        case VK_F12: return 0x58;
        case VK_ESCAPE: return 0x01;
        case VK_BACK: return 0x0E;
        case VK_TAB: return 0x0F;
        case VK_RETURN: return 0x1C;
        case VK_CONTROL: return 0x1D;
        case VK_SHIFT: return 0x2A;
        case VK_MENU: return 0x38;
        case VK_SPACE: return 0x39;
        case VK_HOME: return 0x47;
        case VK_PRIOR: return 0x49;
        case VK_NEXT: return 0x51;
        case VK_UP: return 0x48;
        case VK_LEFT: return 0x4B;
        case VK_RIGHT: return 0x4D;
        case VK_END: return 0x4F;
        case VK_DOWN: return 0x50;
        case VK_DELETE: return 0x53;
        default: return 0;
    }
}

std::optional<KeyInfo> keyByName(const std::string& name) {
    uint8_t virtualKey = 0;
    // Either case names the same key. A lone "F" is taken here as the letter, before the function
    // keys are tried.
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) {
        virtualKey = static_cast<uint8_t>(std::toupper(static_cast<unsigned char>(name[0])));
    } else if (name.size() >= 2 && name[0] == 'F' && std::isdigit(static_cast<unsigned char>(name[1]))) {
        int number = std::atoi(name.c_str() + 1);
        // Rebuilding the name rejects what atoi lets through: "F05" and "F5x" both read as 5 but
        // differ from "F5".
        if (number < 1 || number > 12 || name != "F" + std::to_string(number)) return std::nullopt;
        virtualKey = static_cast<uint8_t>(VK_F1 + number - 1);
    } else {
        for (const NamedKey& key : namedKeys) {
            if (name == key.name) virtualKey = key.virtualKey;
        }
    }
    if (virtualKey == 0) return std::nullopt;
    return KeyInfo{virtualKey, scanCodeOf(virtualKey)};
}

// For a character found here, characterForKey with the returned key and shift, and no control,
// gives the same character back.
std::optional<TypedKey> keyForCharacter(uint8_t character) {
    auto make = [](uint8_t virtualKey, bool shift) {
        return TypedKey{KeyInfo{virtualKey, scanCodeOf(virtualKey)}, shift};
    };
    if (character >= 'a' && character <= 'z') return make(static_cast<uint8_t>(character - 0x20), false);
    if (character >= 'A' && character <= 'Z') return make(character, true);
    if (character >= '0' && character <= '9') return make(character, false);
    if (character == ' ') return make(VK_SPACE, false);
    // Stops at ten so that the string's closing zero is never compared; character 0 would
    // otherwise match it.
    for (int digit = 0; digit < 10; ++digit) {
        if (character == static_cast<uint8_t>(shiftedDigits[digit])) {
            return make(static_cast<uint8_t>('0' + digit), true);
        }
    }
    for (const PunctuationKey& key : punctuation) {
        if (character == static_cast<uint8_t>(key.plain)) return make(key.virtualKey, false);
        if (character == static_cast<uint8_t>(key.shifted)) return make(key.virtualKey, true);
    }
    return std::nullopt;
}

uint8_t characterForKey(uint8_t virtualKey, bool shift, bool control) {
    if (virtualKey >= 'A' && virtualKey <= 'Z') {
        // Control wins over shift: Ctrl+C gives 3 with or without it.
        if (control) return static_cast<uint8_t>(virtualKey - 'A' + 1);
        return shift ? virtualKey : static_cast<uint8_t>(virtualKey + 0x20);
    }
    // Must follow the letters, the only keys that type something with control held; Ctrl+Return
    // gives 0.
    if (control) return 0;
    if (virtualKey >= '0' && virtualKey <= '9') {
        return shift ? static_cast<uint8_t>(shiftedDigits[virtualKey - '0']) : virtualKey;
    }
    for (const PunctuationKey& key : punctuation) {
        if (virtualKey == key.virtualKey) return static_cast<uint8_t>(shift ? key.shifted : key.plain);
    }
    switch (virtualKey) {
        case VK_SPACE: return ' ';
        case VK_RETURN: return '\r';
        case VK_TAB: return '\t';
        case VK_BACK: return 0x08;
        case VK_ESCAPE: return 0x1B;
        default: return 0;
    }
}

}  // namespace platform
