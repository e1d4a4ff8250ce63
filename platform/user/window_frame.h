// The frame around a top-level window: its size, and its drawing with the
// caption in the active or the inactive colours.
#pragma once

#include "platform/look/look_frame.h"
#include "platform/user/window_manager.h"

namespace platform {

// The style bit of a window with a sizing frame, which only the platform's
// own windows (the help window) ask for: the classic thick-frame bit.
inline constexpr DWORD sizingFrameStyle = 0x00040000L;

// How far the client area sits inside the window. Controls draw their own
// borders, so a child window's client area is all of it.
look::FrameMetrics frameInsets(const Window& window);
// Draws the frame (nothing for a window without one) and reports the change.
void paintFrame(Window& window, bool active);

}  // namespace platform
