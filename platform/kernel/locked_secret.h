// A small buffer for a secret (a password as typed or as stored): locked in
// memory so that it is never written to swap, and wiped whenever it is
// replaced or goes.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

class LockedSecret {
  public:
    // Holds at most capacity - 1 characters; longer texts are cut.
    static constexpr size_t capacity = 256;

    LockedSecret();
    ~LockedSecret();
    LockedSecret(const LockedSecret&) = delete;
    LockedSecret& operator=(const LockedSecret&) = delete;

    void assign(std::string_view text);
    void clear();
    std::string_view view() const { return std::string_view(bytes_, length_); }
    const char* c_str() const { return bytes_; }

  private:
    alignas(64) char bytes_[capacity] = {};
    size_t length_ = 0;
};

// Locks the pages of `size` bytes at `memory` into RAM, as far as the
// system's limit on locked memory allows; false when it does not. Locks are
// not counted per object, so a page is never unlocked again: another secret
// may share it.
bool lockInMemory(void* memory, size_t size);

}  // namespace platform
