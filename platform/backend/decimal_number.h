// Numbers as options and scripts write them: decimal digits only, no sign,
// no blanks.
#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// The number, or none for an empty text, anything but digits, or more than
// twelve of them (no option takes a larger value).
inline std::optional<uint64_t> parseDecimal(std::string_view text) {
    if (text.empty() || text.size() > 12 || text.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    uint64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

}  // namespace platform
