// How the screen's visual packs red, green and blue into a pixel value.
#pragma once

#include <X11/Xlib.h>

#include "platform/backend/surface.h"

namespace platform::x11 {

class PixelFormat {
  public:
    // For a true-colour visual; the masks say where each channel lies.
    PixelFormat(unsigned long redMask, unsigned long greenMask, unsigned long blueMask);
    explicit PixelFormat(const Visual& visual) : PixelFormat(visual.red_mask, visual.green_mask, visual.blue_mask) {}

    unsigned long pixelOf(Color color) const;
    Color colorOf(unsigned long pixel) const;

  private:
    struct Channel {
        unsigned long mask = 0;
        int shift = 0;  // of the mask's lowest bit
        int bits = 0;
    };
    static Channel channelOf(unsigned long mask);
    static unsigned long pack(const Channel& channel, unsigned value);
    static unsigned unpack(const Channel& channel, unsigned long pixel);

    Channel red_, green_, blue_;
};

}  // namespace platform::x11
