#include "platform/x11/sleep_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace platform::x11 {

SleepLock SleepLock::fromEnvironment() {
    const char* text = std::getenv("XSS_SLEEP_LOCK_FD");
    if (text == nullptr || *text == '\0') return SleepLock();
    const std::string value = text;
    // Only a plain small number: anything else names no descriptor we were given.
    if (value.size() > 6 || value.find_first_not_of("0123456789") != std::string::npos) return SleepLock();
    const int descriptor = std::stoi(value);
    // The standard streams are never the lock, and a closed descriptor is none.
    if (descriptor <= STDERR_FILENO) return SleepLock();
    const int flags = ::fcntl(descriptor, F_GETFD);
    if (flags < 0) return SleepLock();
    ::fcntl(descriptor, F_SETFD, flags | FD_CLOEXEC);
    // A program started from here must not take the number for a descriptor
    // of its own, which it would not be.
    ::unsetenv("XSS_SLEEP_LOCK_FD");
    return SleepLock(descriptor);
}

SleepLock& SleepLock::operator=(SleepLock&& other) noexcept {
    if (this != &other) {
        release();
        descriptor_ = other.descriptor_;
        other.descriptor_ = -1;
    }
    return *this;
}

void SleepLock::release() {
    if (descriptor_ < 0) return;
    ::close(descriptor_);
    descriptor_ = -1;
}

}  // namespace platform::x11
