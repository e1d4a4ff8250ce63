// The scene composed into one screen of pixels in memory: where no layer
// covers a piece whole, the saver's screen is black beneath every layer.
#pragma once

#include <vector>

#include "platform/backend/backend.h"
#include "platform/backend/memory_surface.h"

namespace platform::wayland {

void composePiece(MemorySurface& screen, const std::vector<Layer>& layers, const ScenePiece& piece);

}  // namespace platform::wayland
