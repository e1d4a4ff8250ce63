#include "platform/lock/sleep_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <utility>

#include "platform/lock/descriptor_number.h"

namespace platform::lock {

namespace {

constexpr const char* variable = "XSS_SLEEP_LOCK_FD";

}  // namespace

SleepLock SleepLock::fromEnvironment(Inheritance inheritance) {
    const std::optional<int> descriptor = inheritedDescriptor(variable);
    if (!descriptor) return SleepLock();
    if (inheritance == Inheritance::KeptFromChildren) {
        // A program started from here must not take the number for a
        // descriptor of its own, which it would not be.
        ::unsetenv(variable);
    } else {
        ::fcntl(*descriptor, F_SETFD, 0);
    }
    return SleepLock(*descriptor, inheritance);
}

SleepLock::SleepLock(SleepLock&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), inheritance_(other.inheritance_) {}

SleepLock& SleepLock::operator=(SleepLock&& other) noexcept {
    if (this != &other) {
        release();
        descriptor_ = std::exchange(other.descriptor_, -1);
        inheritance_ = other.inheritance_;
    }
    return *this;
}

void SleepLock::release() {
    if (descriptor_ < 0) return;
    ::close(descriptor_);
    descriptor_ = -1;
    // Children started from now on have no such descriptor.
    if (inheritance_ == Inheritance::HandedToChildren) ::unsetenv(variable);
}

}  // namespace platform::lock
