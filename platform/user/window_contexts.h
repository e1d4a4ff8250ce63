// Device contexts of windows: the window layer lends a context that draws on
// the window's draw target, and points the open ones at the new target when
// a top-level window moves or gets a new surface.
#pragma once

#include "platform/gdi/device_contexts.h"
#include "platform/runtime/handle.h"
#include "platform/user/window_manager.h"

namespace platform {

// A context for the window's client area, made anew.
ContextHandle openNewContext(Window& window);
// A context for the window's client area; none when the window has no
// surface or every context is in use. Retargeting keeps a context given back
// up to date, so a window that takes one for each thing it draws (the
// saver, twice a tick) gets its last one back at once.
inline ContextHandle openContext(Window& window) {
    if (const ContextHandle kept = DeviceContexts::instance().reacquire(window.handle); !kept.none()) return kept;
    return openNewContext(window);
}
// After `topLevel` moved, was resized or got a new surface: the open contexts
// of the windows inside it draw where those windows now are.
void retargetContexts(const Window& topLevel);
// What a dying window still holds goes back, counted as reclaimed.
void reclaimContexts(const Window& window);

}  // namespace platform
