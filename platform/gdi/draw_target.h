// Where a device context draws: a surface, with the client area's origin and
// clip on it, and where the changed pixels are reported. The window layer
// computes it once when it hands out a context; drawing knows no windows.
#pragma once

#include "platform/backend/geometry.h"
#include "platform/backend/surface.h"
#include "platform/gdi/black_from_top.h"

namespace platform {

// Takes the parts of the screen that drawing changed.
class DamageSink {
  public:
    virtual ~DamageSink() = default;
    // False while what is drawn shows as it is drawn: the sink then needs no
    // word of it, and drawing asks this flag alone.
    bool wantsDamage() const { return wantsDamage_; }
    // `area` in the pixels of a surface whose (0, 0) lies at `surfaceOnScreen`,
    // never empty.
    virtual void damaged(const Rect& area, Point surfaceOnScreen) = 0;

  protected:
    bool wantsDamage_ = true;
};

struct DrawTarget {
    Surface* surface = nullptr;
    Point origin;        // client (0, 0) in surface pixels
    Rect clip;           // surface pixels, within the surface
    Point screenOffset;  // the surface's (0, 0) on the screen
    DamageSink* damage = nullptr;
    // What of the surface is known to be black, where someone watches it
    // (the saver's surface); drawing keeps it up to date.
    BlackFromTop* black = nullptr;

    // Tells the sink that `surfaceArea` (surface pixels) changed.
    void reportDamage(const Rect& surfaceArea) const {
        if (damage != nullptr && damage->wantsDamage() && !surfaceArea.empty())
            damage->damaged(surfaceArea, screenOffset);
    }
};

}  // namespace platform
