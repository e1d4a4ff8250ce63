// The arrow the pointer shows over the saver's dialogs: our own pixel art,
// drawn in logical pixels (the compositor scales it with the output).
#pragma once

#include "platform/backend/surface.h"

namespace platform::wayland {

struct PointerArrow {
    Image picture;  // 0xAARRGGBB, premultiplied: the outline black, the inside white
    Point hotspot;  // the tip
};

PointerArrow pointerArrow();

}  // namespace platform::wayland
