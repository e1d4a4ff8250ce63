#include "platform/kernel/locked_secret.h"

#include <string.h>
#include <sys/mman.h>

#include <algorithm>

namespace platform {

bool lockInMemory(void* memory, size_t size) {
    // A failure (a tight RLIMIT_MEMLOCK) leaves the secret in ordinary memory:
    // it is still wiped, only not kept out of swap.
    return ::mlock(memory, size) == 0;
}

LockedSecret::LockedSecret() {
    lockInMemory(bytes_, sizeof bytes_);
}

LockedSecret::~LockedSecret() {
    clear();
}

void LockedSecret::assign(std::string_view text) {
    clear();
    length_ = std::min(text.size(), capacity - 1);
    std::copy_n(text.data(), length_, bytes_);
}

void LockedSecret::clear() {
    explicit_bzero(bytes_, sizeof bytes_);
    length_ = 0;
}

}  // namespace platform
