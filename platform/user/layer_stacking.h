// Which layers of a scene show in a part of the screen: the compositor's rule,
// by which it hands the backend each changed part with the layers to draw there.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/backend/backend.h"

namespace platform {

// The index of the highest layer that covers `area` whole, so that nothing
// beneath it needs drawing; none when no layer does, and the desktop shows
// under the layers there.
inline std::optional<size_t> coveringLayer(const std::vector<Layer>& layers, const Rect& area) {
    for (size_t i = layers.size(); i-- > 0;) {
        if (layers[i].bounds.containsRect(area)) return i;
    }
    return std::nullopt;
}

}  // namespace platform
