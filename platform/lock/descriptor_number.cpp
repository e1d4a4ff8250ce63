/*
 * Turns an environment variable's text into a descriptor that is open in this process. The text is
 * checked before it is converted, and the descriptor is probed before its flags are changed.
 */
#include "platform/lock/descriptor_number.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace platform::lock {

std::optional<int> parseDescriptorNumber(std::string_view text) {
    // Only a plain small number: anything else names no descriptor we were given.
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    // Six digits reach 999999 at most, so stoi can neither overflow nor throw.
    const int descriptor = std::stoi(std::string(text));
    if (descriptor <= STDERR_FILENO) return std::nullopt;
    return descriptor;
}

std::optional<int> inheritedDescriptor(const char* name) {
    const char* text = std::getenv(name);
    if (text == nullptr) return std::nullopt;
    const std::optional<int> descriptor = parseDescriptorNumber(text);
    // F_GETFD fails on a closed descriptor, so -1 covers both that and malformed text.
    const int flags = descriptor ? ::fcntl(*descriptor, F_GETFD) : -1;
    if (flags < 0) return std::nullopt;
    ::fcntl(*descriptor, F_SETFD, flags | FD_CLOEXEC);
    return descriptor;
}

}  // namespace platform::lock
