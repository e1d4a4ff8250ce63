/*
 * Redraws one piece of the screen from the layers that touch it, later layers over earlier ones.
 */
#include "platform/wayland/scene_composition.h"

namespace platform::wayland {

void composePiece(MemorySurface& screen, const std::vector<Layer>& layers, const ScenePiece& piece) {
    const Rect& area = piece.area;
    if (!piece.lowest) screen.fill(area, 0);
    // Layers below `lowest` are skipped; without one, all are drawn over the black fill.
    for (size_t i = piece.lowest.value_or(0); i < layers.size(); ++i) {
        const Rect part = area.intersect(layers[i].bounds);
        if (part.empty() || layers[i].surface == nullptr) continue;
        // The source is in the layer's own coordinates: a part at left 150 of a layer at left 100
        // is read from column 50.
        screen.copyFrom(*layers[i].surface, part.offset(-layers[i].bounds.left, -layers[i].bounds.top),
                        {part.left, part.top});
    }
}

}  // namespace platform::wayland
