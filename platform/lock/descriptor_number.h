// Descriptors handed over in an environment variable (the sleep lock's, the
// guardian's link): one reading of the number for all of them.
#pragma once

#include <optional>
#include <string_view>

namespace platform::lock {

// The descriptor `text` names: only plain decimal digits (no sign, no
// blanks), at most six of them, and never a standard stream.
std::optional<int> parseDescriptorNumber(std::string_view text);

// The open descriptor the environment variable `name` names, made
// close-on-exec so that no program started later inherits it; none when the
// variable is unset, malformed, or names a closed descriptor.
std::optional<int> inheritedDescriptor(const char* name);

}  // namespace platform::lock
