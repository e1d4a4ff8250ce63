// A backing surface: the pixels of one top-level window. One interface, two
// kinds: pixels in memory (headless, tests) and pixmaps in the X server.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/backend/geometry.h"

namespace platform {

// 0x00RRGGBB.
using Color = uint32_t;

// Pixels read back from a surface or the screen, row by row.
struct Image {
    Size size;
    std::vector<Color> pixels;
    Color at(int x, int y) const { return pixels[static_cast<size_t>(y) * size.width + x]; }
};

// A one-bit picture: which pixels a glyph or an outline covers.
struct Mask {
    Size size;
    std::vector<uint8_t> bits;  // one byte a pixel, 0 or 1, row by row
    bool at(int x, int y) const { return bits[static_cast<size_t>(y) * size.width + x] != 0; }
};

class Surface {
  public:
    virtual ~Surface() = default;
    virtual Size size() const = 0;
    Rect bounds() const { return Rect::fromSize({}, size()); }
    // Copies source (clipped to this surface) so that its top-left lands at
    // destination; the result is that of reading the whole source first.
    void copyWithin(const Rect& source, Point destination) {
        Rect clipped = source;
        const Rect all = bounds();
        if (clipCopy(clipped, destination, all, all)) copyWithinClipped(clipped, destination);
    }
    // Copies a rectangle of another surface of the same kind onto this one.
    virtual void copyFrom(const Surface& from, const Rect& source, Point destination) = 0;
    // Fills a rectangle (clipped to the surface).
    void fill(const Rect& area, Color color) {
        const Rect clipped = area.intersect(bounds());
        if (!clipped.empty()) fillClipped(clipped, color);
    }
    // The same two for drawing that has clipped its rectangles to a part of
    // the surface already (a device context, to its window's client area):
    // the source and where it lands, and the area, lie within the surface and
    // are not empty.
    virtual void copyWithinClipped(const Rect& source, Point destination) = 0;
    virtual void fillClipped(const Rect& area, Color color) = 0;
    // Writes pixels at a position (clipped); used for icons.
    virtual void putImage(const Image& image, Point destination) = 0;
    // Paints `color` where the mask is set, with its top-left at destination,
    // clipped to `clip` and the surface; used for text and outlines.
    virtual void fillMask(const Mask& mask, Point destination, Color color, const Rect& clip) = 0;
    // Reads a rectangle back (clipped to the surface).
    virtual Image read(const Rect& area) const = 0;
};

}  // namespace platform
