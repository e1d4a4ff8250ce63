// The window operations behind the API entries, for the platform's own use
// (dialogs, controls, menus): the same effects, without a trace line or
// injected failure of their own.
#pragma once

#include "platform/api/types.h"
#include "platform/runtime/handle.h"

namespace platform {

struct Window;

// No window when there is no such class, the parent is missing, creation is refused
// or the table is full. A child's id stands where the classic call has its menu.
WindowHandle createWindow(DWORD exStyle, const char* className, const char* windowName, DWORD style, INT x, INT y,
                          INT width, INT height, WindowHandle parent, WORD childId, ModuleHandle instance,
                          LPVOID param);
void destroyWindow(Window& window);
// The same for a window that may be gone already.
void destroyWindow(WindowHandle hwnd);
// SW_HIDE hides; SW_SHOWNA shows without activating; anything else shows and activates.
// The previous visibility.
bool showWindow(WindowHandle hwnd, INT command);
// Whether it was disabled before.
bool enableWindow(WindowHandle hwnd, bool enable);
// Focuses the window, activating its top-level window first; the old focus.
WindowHandle focusWindow(Window& window);
// Moves and sizes; children in the parent's client pixels.
void moveWindow(Window& window, INT x, INT y, INT width, INT height);

}  // namespace platform
