// Keys and buttons of the X server in the platform's terms. Plain numbers
// in, so the tables can be checked without a server.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/backend/input_event.h"

namespace platform::x11 {

// The Windows-1252 character a key press types: `text` is what
// XLookupString gave and `keysym` the keysym it looked up; 0 for none.
uint8_t characterOf(unsigned long keysym, std::string_view text);

// The mouse button of an X button number; none for the wheel and the rest.
std::optional<MouseButton> mouseButtonOf(unsigned int button);

}  // namespace platform::x11
