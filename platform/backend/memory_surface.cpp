/*
 * Draws on a plain array of pixels, stored row by row with no gap between rows. All access goes
 * through pixels_, which points into owned_ or at memory the caller keeps, so the drawing code is
 * the same for both. Copies and images are clipped first and then meet in copyRows, which checks
 * no bounds, just as the methods named Clipped do not.
 */
#include "platform/backend/memory_surface.h"

#include <cstring>

namespace platform {

// Members are initialised in the order they are declared, so owned_ has its pixels before pixels_
// takes their address; swapping the declarations would break this.
MemorySurface::MemorySurface(Size size, Color fillColor)
    : size_(size), owned_(static_cast<size_t>(size.width) * size.height, fillColor), pixels_(owned_.data()) {}

// Reads through other.pixels_ because owned_ is empty in a surface over the caller's memory.
MemorySurface::MemorySurface(const MemorySurface& other)
    : size_(other.size_),
      owned_(other.pixels_, other.pixels_ + static_cast<size_t>(other.size_.width) * other.size_.height),
      pixels_(owned_.data()) {}

// A surface that lay over the caller's memory lets go of it here: later drawing lands in owned_
// and that memory stays as it was.
MemorySurface& MemorySurface::operator=(const MemorySurface& other) {
    // Assigning a vector from a range of its own elements is not allowed, so self-assignment has
    // to stop here.
    if (this == &other) return *this;
    size_ = other.size_;
    owned_.assign(other.pixels_, other.pixels_ + static_cast<size_t>(other.size_.width) * other.size_.height);
    // assign may have moved the buffer, which would leave the old pointer dangling.
    pixels_ = owned_.data();
    return *this;
}

void MemorySurface::copyRows(const Color* from, int fromStride, const Rect& source, Point destination) {
    const size_t rowBytes = static_cast<size_t>(source.width()) * sizeof(Color);
    auto copyRow = [&](int row) {
        const Color* sourceRow = from + static_cast<size_t>(source.top + row) * fromStride + source.left;
        std::memmove(&pixels_[index(destination.x, destination.y + row)], sourceRow, rowBytes);
    };
    // Downward overlapping copies go bottom-up so no source row is overwritten
    // before it has been read; memmove handles overlap within a row.
    if (destination.y > source.top) {
        // Moving rows 0 to 2 down by one writes row 3 from 2, 2 from 1, then 1 from 0; top-down
        // would repeat row 0 in all three.
        for (int row = source.height() - 1; row >= 0; --row) copyRow(row);
    } else {
        for (int row = 0; row < source.height(); ++row) copyRow(row);
    }
}

void MemorySurface::copyWithinClipped(const Rect& source, Point destination) {
    copyRows(pixels_, size_.width, source, destination);
}

void MemorySurface::copyFrom(const Surface& from, const Rect& source, Point destination) {
    const auto* memory = dynamic_cast<const MemorySurface*>(&from);
    // A surface of another kind is left uncopied, without a report.
    if (memory == nullptr) return;
    if (memory == this) {
        copyWithin(source, destination);
        return;
    }
    Rect clipped = source;
    if (!clipCopy(clipped, destination, memory->bounds(), bounds())) return;
    copyRows(memory->pixels_, memory->size_.width, clipped, destination);
}

void MemorySurface::fillClipped(const Rect& area, Color color) {
    for (int y = area.top; y < area.bottom; ++y) std::fill_n(&pixels_[index(area.left, y)], area.width(), color);
}

void MemorySurface::putImage(const Image& image, Point destination) {
    const Rect imageBounds = Rect::fromSize({}, image.size);
    Rect source = imageBounds;
    if (!clipCopy(source, destination, imageBounds, bounds())) return;
    // An image has no padding, so its stride is its own width. Its pixels replace what was there,
    // without blending.
    copyRows(image.pixels.data(), image.size.width, source, destination);
}

void MemorySurface::fillMask(const Mask& mask, Point destination, Color color, const Rect& clip) {
    Rect area = Rect::fromSize(destination, mask.size).intersect(clip).intersect(bounds());
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            // Mask coordinates count from the unclipped destination: with destination.x at -3,
            // surface column 0 takes mask column 3. Unset mask pixels leave the surface as it was.
            if (mask.at(x - destination.x, y - destination.y)) pixels_[index(x, y)] = color;
        }
    }
}

// The image has the clipped size, not the one asked for: ten columns from x = -4 come back as six,
// starting at surface column 0.
Image MemorySurface::read(const Rect& area) const {
    Rect clipped = area.intersect(bounds());
    Image image{Size{clipped.width(), clipped.height()}, {}};
    image.pixels.reserve(static_cast<size_t>(clipped.width()) * clipped.height());
    for (int y = clipped.top; y < clipped.bottom; ++y) {
        const Color* start = &pixels_[index(clipped.left, y)];
        image.pixels.insert(image.pixels.end(), start, start + clipped.width());
    }
    return image;
}

}  // namespace platform
