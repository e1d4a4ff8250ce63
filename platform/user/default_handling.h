// The default handling of window messages, for the platform's own window
// procedures (controls, dialogs), which must not show up in the call trace.
#pragma once

#include "platform/api/types.h"
#include "platform/runtime/handle.h"

namespace platform {

struct Window;

LRESULT defaultWindowProc(Window& window, UINT message, WPARAM wParam, LPARAM lParam);

// A window's text: an edit's own buffer, or the text the window keeps.
// Copies at most capacity - 1 characters and a zero; the number copied.
int copyWindowText(Window& window, char* buffer, int capacity);
int windowTextLength(Window& window);
void setWindowText(Window& window, const char* text);

}  // namespace platform
