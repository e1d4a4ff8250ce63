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
    // Asked for on every turn of the loop and every drawing call: an object
    // of static storage, so that asking costs no test of whether it was made.
    static SunkPictureWatch& instance() { return instance_; }

    // What drawing on `surface` must keep up to date: the saver's surface's
    // black, null for any other surface.
    BlackFromTop* blackOf(const Surface* surface);

    // The compositor has presented a changed scene (bottom to top).
    void presented(const std::vector<Layer>& layers);
    // The scene presented last stays as it was; drawing may have gone on in it.
    void drawn() { shownBlack_ = saverAlone_ && black_->allBlack(); }
    // A timer of the program is due: the next tick begins.
    void ticked(Backend& backend);

  private:
    static SunkPictureWatch instance_;

    // The saver's surface, from its first present on.
    const Surface* saverSurface_ = nullptr;
    std::optional<BlackFromTop> black_;
    // The saver's surface is all the scene presented last shows.
    bool saverAlone_ = false;
    bool shownBlack_ = false;
    bool told_ = false;
};

}  // namespace platform
