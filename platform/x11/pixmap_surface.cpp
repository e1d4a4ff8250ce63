/*
 * Sends all drawing to the drawable that target() names: the window taken by drawOnWindow(), or
 * else a pixmap made at first use. A capture over the whole surface may be put off; it is then
 * noted both here and in the shared ScreenFormat until it is copied or dropped. Methods that
 * change pixels call beforeDrawing() first, so that showsCapture() stays true to the contents. The
 * GC's foreground is mirrored in foreground_, and code that changes one must leave the two in
 * step.
 */
#include "platform/x11/pixmap_surface.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace platform::x11 {

namespace {

unsigned dimension(int length) {
    return static_cast<unsigned>(std::max(1, length));
}

}  // namespace

PixmapSurface::PixmapSurface(std::shared_ptr<const ScreenFormat> format, Size size)
    : format_(std::move(format)), requests_(&format_->connection->requests()), size_(size) {
    // Made on the root, of the root's depth, the GC draws on the pixmap and
    // on a window alike. Copies between pixmaps need no exposure events:
    // every part of a pixmap can be read. A window drawn on straight is
    // unobscured while it is.
    XGCValues values{};
    values.graphics_exposures = False;
    // This must match the initial foreground_ of 0: setForeground(0) sends nothing while the two
    // agree.
    values.foreground = format_->pixels.pixelOf(0);
    gc_ = lock::UniqueGC(format_->display,
                         XCreateGC(format_->display, format_->root, GCGraphicsExposures | GCForeground, &values));
    gcontext_ = gcontextOf(gc_.get());
}

PixmapSurface::~PixmapSurface() {
    // Without this the shared format could keep a pointer to a destroyed surface.
    stopWaiting();
}

Rect PixmapSurface::pixmapBounds() const {
    return Rect{0, 0, static_cast<int>(dimension(size_.width)), static_cast<int>(dimension(size_.height))};
}

// Const callers may trigger real work here: the pixmap is created and filled, from a waiting
// capture if there is one.
Pixmap PixmapSurface::pixmap() const {
    if (!pixmap_) makePixmap(Start::AsTheSurface);
    return pixmap_.get();
}

// X leaves a new pixmap's contents undefined, so it is filled from the waiting capture or with
// black. With Start::Overwritten the caller must cover all of it.
void PixmapSurface::makePixmap(Start start) const {
    Display* display = format_->display;
    pixmap_ =
        lock::UniquePixmap(display, XCreatePixmap(display, format_->root, dimension(size_.width),
                                                  dimension(size_.height), static_cast<unsigned>(format_->depth)));
    if (start == Start::Overwritten) return;
    // pixmap_ is already set, so captureNow() goes straight to the copy and does not come back
    // here.
    if (waitingCapture_) {
        captureNow();
        return;
    }
    // Black is only borrowed. In fillClipped() the colour is set before target() may lead here, so
    // without putting foreground_ back that fill would come out black.
    requests_->setForeground(gcontext_, format_->pixels.pixelOf(0));
    requests_->fillRectangle(pixmap_.get(), gcontext_, pixmapBounds());
    requests_->setForeground(gcontext_, format_->pixels.pixelOf(foreground_));
}

void PixmapSurface::capture(const Rect& area, Point destination) {
    if (area.empty()) return;
    const Capture wanted{area, destination};
    // Waiting is possible only if the copy covers the whole surface. For one of 800x600, an area
    // of 800x600 placed at 0,0 may wait; placed at 10,0 it leaves a strip 10 pixels wide, so it is
    // copied at once.
    if (!pixmap_ && window_ == None &&
        Rect::fromSize(destination, {area.width(), area.height()}).containsRect(bounds())) {
        // Nothing of the surface is kept: the copy can wait until something
        // needs the pixels, and a window over that part of the screen that
        // is never erased shows them without any copy at all.
        if (format_->waitingCapture != nullptr) format_->waitingCapture->captureNow();
        waitingCapture_ = wanted;
        format_->waitingCapture = this;
        showsCapture_ = true;
        return;
    }
    beforeDrawing();
    if (window_ == None) pixmap();
    copyFromScreen(wanted);
}

void PixmapSurface::captureNow() const {
    if (!waitingCapture_) return;
    // Taken by value because stopWaiting() clears the original. The pixmap can start unfilled,
    // since a capture that waits covers the whole surface.
    const Capture waiting = *waitingCapture_;
    stopWaiting();
    if (!pixmap_) makePixmap(Start::Overwritten);
    copyFromScreen(waiting);
}

void PixmapSurface::copyFromScreen(const Capture& capture) const {
    Display* display = format_->display;
    // The screen as it shows, windows of every client included.
    XGCValues values{};
    values.graphics_exposures = False;
    values.subwindow_mode = IncludeInferiors;
    // A GC of its own, because gc_ must keep the default subwindow mode: with IncludeInferiors,
    // drawing on a window would go over its child windows too.
    lock::UniqueGC screenGc(display, XCreateGC(display, format_->root, GCGraphicsExposures | GCSubwindowMode, &values));
    XCopyArea(display, format_->root, target(), screenGc.get(), capture.area.left, capture.area.top,
              static_cast<unsigned>(capture.area.width()), static_cast<unsigned>(capture.area.height()),
              capture.destination.x, capture.destination.y);
}

void PixmapSurface::stopWaiting() const {
    waitingCapture_.reset();
    // The destructor and drawOnWindow() also call this on surfaces that wait for nothing, so
    // another surface's entry must be left alone.
    if (format_->waitingCapture == this) format_->waitingCapture = nullptr;
}

void PixmapSurface::drawOnWindow(::Window window) {
    // The window shows the screen the capture would have copied, and holds
    // the picture from now on: a pixmap would only go stale.
    stopWaiting();
    pixmap_.reset();
    window_ = window;
}

void PixmapSurface::drawOnPixmap(Handover handover) {
    if (window_ == None) return;
    // Cleared first, so that target() means the pixmap from here on. With DropWindow and no
    // pixmap, the next use starts from black.
    const ::Window window = std::exchange(window_, None);
    showsCapture_ = false;
    if (handover == Handover::DropWindow) return;
    // No fill is needed, as the copy from the window covers the whole pixmap.
    if (!pixmap_) makePixmap(Start::Overwritten);
    requests_->copyArea(window, pixmap_.get(), gcontext_, pixmapBounds(), Point{0, 0});
}

void PixmapSurface::setForeground(Color color) {
    if (color == foreground_) return;
    requests_->setForeground(gcontext_, format_->pixels.pixelOf(color));
    foreground_ = color;
}

void PixmapSurface::copyTo(Drawable target, GC gc, const Rect& source, Point destination) const {
    Rect clipped = source.intersect(bounds());
    if (clipped.empty()) return;
    // What is cut off at the left or top moves the destination by as much: a source starting at -5
    // and meant for x = 20 is copied from 0 to 25.
    destination.x += clipped.left - source.left;
    destination.y += clipped.top - source.top;
    copyClipped(target, gc, clipped, destination);
}

void PixmapSurface::copyClipped(Drawable target, GC gc, const Rect& source, Point destination) const {
    // The parameter hides the method of the same name, hence this->.
    requests_->copyArea(this->target(), target, gcontextOf(gc), source, destination);
}

void PixmapSurface::copyWithinClipped(const Rect& source, Point destination) {
    beforeDrawing();
    // The server reads the whole source before it writes, overlap or not.
    requests_->copyArea(target(), target(), gcontext_, source, destination);
}

void PixmapSurface::copyFrom(const Surface& from, const Rect& source, Point destination) {
    const auto* other = dynamic_cast<const PixmapSurface*>(&from);
    // Only surfaces of this class can be copied from; any other kind is ignored.
    if (other == nullptr) return;
    Rect clipped = source;
    if (!clipCopy(clipped, destination, other->bounds(), bounds())) return;
    // Called after clipping, so a copy that draws nothing leaves showsCapture() as it was.
    beforeDrawing();
    other->copyClipped(target(), gc_.get(), clipped, destination);
}

void PixmapSurface::fillClipped(const Rect& area, Color color) {
    beforeDrawing();
    setForeground(color);
    requests_->fillRectangle(target(), gcontext_, area);
}

void PixmapSurface::putImage(const Image& image, Point destination) {
    const Rect imageBounds = Rect::fromSize({}, image.size);
    Rect source = imageBounds;
    if (!clipCopy(source, destination, imageBounds, bounds())) return;
    beforeDrawing();
    Display* display = format_->display;
    const unsigned width = static_cast<unsigned>(source.width());
    const unsigned height = static_cast<unsigned>(source.height());
    // With 0 bytes per line, Xlib works out the row length from the width and the 32-bit padding.
    // The pixels are attached below, once that length is known.
    lock::UniqueImage picture(XCreateImage(display, format_->visual, static_cast<unsigned>(format_->depth), ZPixmap, 0,
                                           nullptr, width, height, 32, 0));
    if (!picture) return;
    // XDestroyImage frees the pixels with free(), so they come from malloc.
    picture->data = static_cast<char*>(std::malloc(static_cast<size_t>(picture->bytes_per_line) * height));
    if (picture->data == nullptr) return;
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            // XPutPixel copes with the image's depth and byte order. Reading starts at source.left
            // and source.top because clipping may have cut the image there.
            XPutPixel(picture.get(), x, y, format_->pixels.pixelOf(image.at(source.left + x, source.top + y)));
        }
    }
    XPutImage(display, target(), gc_.get(), picture.get(), 0, 0, destination.x, destination.y, width, height);
}

void PixmapSurface::fillMask(const Mask& mask, Point destination, Color color, const Rect& clip) {
    Rect area = Rect::fromSize(destination, mask.size).intersect(clip).intersect(bounds());
    if (area.empty()) return;
    // Masks are glyphs and outlines: a few runs a row, sent as one request.
    std::vector<xcb_rectangle_t> runs;
    // Each row is cut into runs of set pixels, one pixel high. From x = 10, a row 0110111 gives a
    // run at 11 of width 2 and one at 14 of width 3.
    for (int y = area.top; y < area.bottom; ++y) {
        int x = area.left;
        while (x < area.right) {
            while (x < area.right && !mask.at(x - destination.x, y - destination.y)) ++x;
            const int start = x;
            while (x < area.right && mask.at(x - destination.x, y - destination.y)) ++x;
            // Nothing is added when the row ended in clear pixels, where start and x are both
            // area.right.
            if (x > start) {
                runs.push_back(xcb_rectangle_t{static_cast<int16_t>(start), static_cast<int16_t>(y),
                                               static_cast<uint16_t>(x - start), 1});
            }
        }
    }
    if (runs.empty()) return;
    beforeDrawing();
    setForeground(color);
    requests_->fillRectangles(target(), gcontext_, runs);
}

// Waits for the server's answer. The result has the size of the clipped area, which may be smaller
// than the one asked for; if the server gives no image, an empty one is returned.
Image PixmapSurface::read(const Rect& area) const {
    Rect clipped = area.intersect(bounds());
    Image result{Size{clipped.width(), clipped.height()}, {}};
    if (clipped.empty()) return result;
    lock::UniqueImage picture(XGetImage(format_->display, target(), clipped.left, clipped.top,
                                        static_cast<unsigned>(clipped.width()), static_cast<unsigned>(clipped.height()),
                                        AllPlanes, ZPixmap));
    if (!picture) return Image{};
    result.pixels.reserve(static_cast<size_t>(clipped.width()) * clipped.height());
    for (int y = 0; y < clipped.height(); ++y) {
        for (int x = 0; x < clipped.width(); ++x) {
            result.pixels.push_back(format_->pixels.colorOf(XGetPixel(picture.get(), x, y)));
        }
    }
    return result;
}

}  // namespace platform::x11
