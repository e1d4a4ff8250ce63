#include "platform/lock/sleep_lock.h"

#include <unistd.h>

#include <cstdlib>
#include <utility>

#include "platform/lock/descriptor_number.h"

namespace platform::lock {

namespace {

constexpr const char* variable = "XSS_SLEEP_LOCK_FD";

}  // namespace

SleepLock SleepLock::fromEnvironment() {
    const std::optional<int> descriptor = inheritedDescriptor(variable);
    // A program started from here must not take the number for a descriptor
    // of its own, which it would not be.
    ::unsetenv(variable);
    return descriptor ? SleepLock(*descriptor) : SleepLock();
}

SleepLock::SleepLock(SleepLock&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}

SleepLock& SleepLock::operator=(SleepLock&& other) noexcept {
    if (this != &other) {
        release();
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

void SleepLock::release() {
    if (descriptor_ < 0) return;
    ::close(descriptor_);
    descriptor_ = -1;
}

}  // namespace platform::lock
