// The program's top-level windows outside the saver: X windows of their own.
// Where a window manager runs, it frames them: the X window then shows only
// the client area, the title is the caption, the manager's close button asks
// the program to close the window, and the keyboard focus follows the
// manager. Without one, the X window shows the platform's own frame too.
#pragma once

#include <X11/Xlib.h>

#include <string_view>

#include "platform/backend/backend.h"

namespace platform::x11 {

enum class Framing { ByWindowManager, Own };

// The window that a property of type WINDOW on `window` names; None when the
// property is missing or names nothing.
::Window windowProperty(Display* display, ::Window window, const char* property);

// The program's name and class on a window (WM_CLASS), for window managers
// and tools that tell programs apart.
void setProgramClass(Display* display, ::Window window);

// Whether a window manager that follows the desktop conventions (it names
// itself through _NET_SUPPORTING_WM_CHECK) runs on the screen.
Framing framingOnScreen(Display* display, ::Window root);

// The part of a layer that its X window shows, in screen pixels: the client
// area when a window manager frames it, else the whole window.
Rect shownPart(const Layer& layer, Framing framing);

// Everything a window manager is told of a new window: its caption, its type
// (a dialog, or an ordinary window), that it
// stays at its size where the program put it (the client area's own place,
// whatever the frame adds; only a window with a sizing frame may be sized,
// down to half), that the manager's close button is to ask the
// program (WM_DELETE_WINDOW), that it takes the keyboard when the manager
// gives it, and the window it is transient for (None for none).
void describeTopLevel(Display* display, ::Window window, const Layer& layer, const Rect& shown, ::Window transientFor);

// WM_NAME (Latin-1) and _NET_WM_NAME (UTF-8) from a Windows-1252 caption.
void setCaption(Display* display, ::Window window, std::string_view caption);

// Gives the window the keyboard and brings it to the top: through the
// window manager when one runs (which may refuse), else directly.
void activateTopLevel(Display* display, ::Window root, ::Window window, Framing framing);

// Whether an event is the window manager's request to close a window.
bool isDeleteRequest(Display* display, const XClientMessageEvent& message);

}  // namespace platform::x11
