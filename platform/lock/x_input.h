// Keys and buttons of the X server in the platform's terms. The tables take
// plain numbers, so they can be checked without a server.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/backend/input_event.h"

namespace platform::lock {

// The Windows-1252 character a key press types: `text` is what
// XLookupString gave and `keysym` the keysym it looked up; 0 for none.
uint8_t characterOf(unsigned long keysym, std::string_view text);

// The mouse button of an X button number; none for the wheel and the rest.
std::optional<MouseButton> mouseButtonOf(unsigned int button);

// The input event of a key press or release, with the pointer at `position`.
InputEvent keyEventOf(XKeyEvent& key, bool down, Point position);

// True when `key`, a release, is the first half of an auto-repeat on a
// server without detectable auto-repeat: a release and a press of the same
// key at the same moment, of which only the press counts.
bool isRepeatRelease(Display* display, const XKeyEvent& key);

}  // namespace platform::lock
