// Invalid windows and the default paint: erase (through WM_ERASEBKGND) and validate.
#pragma once

#include "platform/api/types.h"
#include "platform/runtime/handle.h"

namespace platform {

struct Window;

// Marks a window, and the windows inside it, for WM_PAINT with the background to be erased.
void invalidateWindow(Window& window);
// The same for a window that may be gone.
void invalidateWindow(WindowHandle hwnd);
// Marks a window painted without erasing: for windows that paint all of themselves.
void validateWindow(Window& window);
// A visible window waiting for WM_PAINT, 0 when none.
WindowHandle windowNeedingPaint();
// The default handling of WM_PAINT: offers WM_ERASEBKGND when the background
// is to be erased, then marks the window painted.
void paintByDefault(WindowHandle hwnd);

}  // namespace platform
