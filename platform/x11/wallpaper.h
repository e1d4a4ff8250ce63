// The desktop's wallpaper on an X server: the picture beneath every window.
#pragma once

#include <X11/Xlib.h>

#include "platform/backend/geometry.h"

namespace platform::x11 {

// Paints onto `target` (of the root's depth) the wallpaper under `area` of
// the root: the pixmap that wallpaper setters publish on the root
// (_XROOTPMAP_ID, else ESETROOT_PMAP_ID), tiled from the root's corner as
// the root shows it; else the root's own background, as the server paints
// it where no window is; else black.
void paintWallpaper(Display* display, ::Window root, Drawable target, const Rect& area);

}  // namespace platform::x11
