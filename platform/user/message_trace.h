// How a message shows in the call trace. Keys typed into a password edit
// are secrets: while one has the focus, keyboard messages show no key.
#pragma once

#include <string>

#include "platform/api/types.h"

namespace platform {

// A message as a call's argument: "hwnd, message, wParam, lParam" in
// hexadecimal, or with "<hidden>" for the parameters of a secret key, made
// only while the trace is on.
struct TracedMessage {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;

    std::string traced() const;
};

}  // namespace platform
