// The system menu of a window with WS_SYSMENU: Move (greyed, for windows
// here cannot be moved), Close and Switch To; opened by Alt+Space.
#pragma once

#include "platform/api/types.h"
#include "platform/runtime/handle.h"

namespace platform {

// What GetSystemMenu is asked for: the window's own copy to change, or the
// default back.
enum class SystemMenuRequest { OwnCopy, Revert };
// The window's own menu (made on first use); with Revert, back to the
// default and 0 is returned.
MenuHandle systemMenuOf(WindowHandle hwnd, SystemMenuRequest request);
// The entry's previous flags, or -1 when the menu has no such entry.
int setMenuItemFlags(MenuHandle menu, UINT item, UINT flags);
// False when the Close entry is disabled or greyed.
bool closeAllowed(WindowHandle hwnd);
// Opens the menu below the window's system-menu box and runs it until an
// entry is chosen (its WM_SYSCOMMAND then goes to the window) or it is closed.
void runSystemMenu(WindowHandle hwnd);

}  // namespace platform
