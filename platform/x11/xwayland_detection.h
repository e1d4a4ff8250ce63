// Whether the X display is Xwayland: the X server a Wayland compositor runs
// for its X programs. A saver there would lock nothing: its grabs hold only
// inside Xwayland, so keys still reach the Wayland windows, and the window it
// shows is never put on the screen by a rootless Xwayland. Saver mode refuses
// there before it grabs or maps anything; configure mode runs as anywhere.
#pragma once

#include <optional>
#include <string>

namespace platform::x11 {

// The message to refuse with when $DISPLAY opens and is Xwayland (its RandR
// monitors are named XWAYLAND0, XWAYLAND1, ...); none on any other server,
// and when no display opens (the caller reports that itself).
std::optional<std::string> xwaylandRefusal();

}  // namespace platform::x11
