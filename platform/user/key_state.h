// The state of every key as the program sees it: up or down, by virtual key,
// as the input router last delivered it.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

class KeyState {
  public:
    static KeyState& instance();
    bool down(uint8_t virtualKey) const { return down_[virtualKey]; }
    void set(uint8_t virtualKey, bool isDown) { down_[virtualKey] = isDown; }

  private:
    std::array<bool, 256> down_{};
};

}  // namespace platform
