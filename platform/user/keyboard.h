// Key names of scripts and tests, the characters keys type, and the state of
// every key as the program sees it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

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

class KeyState {
  public:
    static KeyState& instance();
    bool down(uint8_t virtualKey) const { return down_[virtualKey]; }
    void set(uint8_t virtualKey, bool isDown) { down_[virtualKey] = isDown; }

  private:
    std::array<bool, 256> down_{};
};

}  // namespace platform
