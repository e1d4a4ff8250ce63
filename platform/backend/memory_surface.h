// A surface of 32-bit pixels in memory: the headless and the Wayland backend's, and the tests'.
#pragma once

#include <vector>

#include "platform/backend/surface.h"

namespace platform {

class MemorySurface final : public Surface {
  public:
    explicit MemorySurface(Size size, Color fillColor = 0);
    // A surface over `pixels` (size.width * size.height of them, row by
    // row), which the caller keeps for the surface's life: memory shared
    // with another process, say.
    MemorySurface(Size size, Color* pixels) : size_(size), pixels_(pixels) {}
    // A copy has pixels of its own, whatever the original's are.
    MemorySurface(const MemorySurface& other);
    MemorySurface& operator=(const MemorySurface& other);

    Size size() const override { return size_; }
    void copyWithinClipped(const Rect& source, Point destination) override;
    void copyFrom(const Surface& from, const Rect& source, Point destination) override;
    void fillClipped(const Rect& area, Color color) override;
    void putImage(const Image& image, Point destination) override;
    void fillMask(const Mask& mask, Point destination, Color color, const Rect& clip) override;
    Image read(const Rect& area) const override;

    Color pixel(int x, int y) const { return pixels_[index(x, y)]; }
    const Color* row(int y) const { return &pixels_[index(0, y)]; }

  private:
    size_t index(int x, int y) const { return static_cast<size_t>(y) * size_.width + x; }
    // Copies rows from `from` (already clipped on both sides), bottom-up when
    // they overlap downwards so that every row is read before it is written.
    void copyRows(const Color* from, int fromStride, const Rect& source, Point destination);

    Size size_;
    std::vector<Color> owned_;
    Color* pixels_;
};

}  // namespace platform
