/*
 * Keeps one LockSurface for each covered output and routes drawing and pointer positions through
 * them. Surfaces are told apart by the address of their Output, and the one made for the sinking
 * output is also remembered in sinkingSurface_, which receives the program's drawing. changed and
 * showAll only mark areas; pixels are handed over in update.
 */
#include "platform/wayland/output_covers.h"

#include <cstdio>

namespace platform::wayland {

Output& sinkingOutput(const WaylandConnection& connection) {
    for (const auto& output : connection.outputs()) {
        if (output->described && output->pixels.width > 0) return *output;
    }
    // Reached when no output is described with a size yet. The list must hold at least one output.
    return *connection.outputs().front();
}

void OutputCovers::coverAll() {
    for (const auto& output : connection_.outputs()) {
        if (output->described) cover(*output);
    }
}

void OutputCovers::cover(Output& output) {
    for (const auto& surface : surfaces_) {
        // A second call for the same output changes nothing, so coverAll can be repeated as more
        // outputs are described.
        if (&surface->output() == &output) return;
    }
    const auto role = &output == sinking_ ? LockSurface::Role::Sinking : LockSurface::Role::Black;
    surfaces_.push_back(std::make_unique<LockSurface>(connection_, output, role, sessionLock_));
    if (role == LockSurface::Role::Sinking) sinkingSurface_ = surfaces_.back().get();
    // Sends the new surface's requests now rather than at the next dispatch, so the output is
    // covered without delay.
    wl_display_flush(connection_.display());
}

void OutputCovers::forget(Output& output) {
    std::erase_if(surfaces_, [&](const std::unique_ptr<LockSurface>& surface) {
        if (&surface->output() != &output) return false;
        // Cleared here because the surface it points to is about to be destroyed; changed and
        // update then do nothing.
        if (surface.get() == sinkingSurface_) sinkingSurface_ = nullptr;
        return true;
    });
    // From here on no output matches, so any output covered later is black.
    if (&output == sinking_) sinking_ = nullptr;
}

LockSurface* OutputCovers::surfaceOf(wl_surface* surface) const {
    for (const auto& each : surfaces_) {
        if (each->surface() == surface) return each.get();
    }
    return nullptr;
}

std::optional<Point> OutputCovers::place(wl_surface* surface, double x, double y, Size screen) const {
    const LockSurface* on = surfaceOf(surface);
    if (on == nullptr) return std::nullopt;
    const Point pixels = on->toPixels(x, y);
    if (on == sinkingSurface_ || sinkingSurface_ == nullptr) return pixels;
    const Size cover = on->output().pixels;
    // Multiplied before dividing, to keep the precision of whole numbers: pixel 960 on a cover
    // 1920 wide lands at 960 * 3840 / 1920 = 1920 on a screen 3840 wide.
    return Point{cover.width > 0 ? pixels.x * screen.width / cover.width : 0,
                 cover.height > 0 ? pixels.y * screen.height / cover.height : 0};
}

void OutputCovers::changed(const Rect& area) {
    if (sinkingSurface_ != nullptr) sinkingSurface_->changed(area);
}

void OutputCovers::showAll(Size screen) {
    changed(Rect::fromSize({}, screen));
}

void OutputCovers::update(const MemorySurface& screen) {
    if (sinkingSurface_ == nullptr) return;
    sinkingSurface_->update(screen);
    if (!sinkingSurface_->failure().empty()) std::fprintf(stderr, "sinkwell: %s\n", sinkingSurface_->failure().c_str());
}

}  // namespace platform::wayland
