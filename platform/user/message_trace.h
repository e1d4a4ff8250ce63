// How a message shows in the call trace. Keys typed into a password edit
// are secrets: while one has the focus, keyboard messages show no key.
#pragma once

#include <string>

#include "platform/api/types.h"

namespace platform {

// "hwnd, message, wParam, lParam" in hexadecimal, or with "<hidden>" for the
// parameters of a secret key.
std::string traceMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace platform
