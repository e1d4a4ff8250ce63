// Watches the saver's picture for the moment it has sunk away. Once the
// saver's surface is known to be all black and is all that the screen shows,
// the backend is told so (it may turn the monitors off): at the start of the
// tick after the one that painted the last of it black, so the black frame
// is on the screen, and once in a run, because input turns the monitors on
// again and a user who touched the mouse should not see them go dark at once.
#pragma once

#include <optional>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/gdi/black_from_top.h"

namespace platform {

class SunkPictureWatch {
  public:
    static SunkPictureWatch& instance();

    // The drawing calls on a top-level surface, in its pixels, clipped to it.
    void filled(const Surface& surface, const Rect& area, Color color);
    void copiedWithin(const Surface& surface, const Rect& source, Point destination);
    void overwritten(const Surface& surface, const Rect& area);

    // The compositor has presented a changed scene (bottom to top).
    void presented(const std::vector<Layer>& layers);
    // A timer of the program is due: the next tick begins.
    void ticked(Backend& backend);

  private:
    BlackFromTop* watching(const Surface& surface);

    // The saver's surface, from its first present on: drawing on other
    // surfaces is of no interest.
    const Surface* saverSurface_ = nullptr;
    std::optional<BlackFromTop> black_;
    bool shownBlack_ = false;
    bool told_ = false;
};

}  // namespace platform
