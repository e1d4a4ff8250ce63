/*
 * Copies the changed parts of a screen into one of at most three shared-memory buffers and commits
 * that buffer to the surface. changed() and showAll() collect areas; update() sends them once no
 * frame callback is outstanding and a buffer is free, and otherwise leaves them for a later call.
 * Each buffer has its own list of stale areas, since it misses the commits made with the others.
 * frameDone() only ends the wait: the owner has to call update() again.
 */
#include "platform/wayland/surface_buffers.h"

#include <algorithm>

namespace platform::wayland {

namespace {

constexpr size_t mostRectangles = 32;

// Keeps a list of rectangles short: past the limit it becomes their union.
void addArea(std::vector<Rect>& areas, const Rect& area) {
    if (area.empty()) return;
    areas.push_back(area);
    // The 33rd rectangle turns the list into one that bounds them all: more pixels get copied, but
    // no changed one is lost.
    if (areas.size() > mostRectangles) {
        Rect bounding;
        for (const Rect& each : areas) bounding = bounding.unite(each);
        areas.assign(1, bounding);
    }
}

}  // namespace

SurfaceBuffers::SurfaceBuffers(WaylandConnection& connection, wl_surface* surface)
    : connection_(connection), surface_(surface) {}

SurfaceBuffers::~SurfaceBuffers() {
    // A callback still outstanding holds a pointer to this object, so it must not outlive it.
    if (frame_ != nullptr) wl_callback_destroy(frame_);
}

void SurfaceBuffers::changed(const Rect& area) {
    addArea(changed_, area);
}

void SurfaceBuffers::showAll(Size size) {
    for (Buffer& buffer : buffers_) buffer.stale.assign(1, Rect::fromSize({}, buffer.memory->size()));
    changed_.assign(1, Rect::fromSize({}, size));
}

SurfaceBuffers::Buffer* SurfaceBuffers::freeBuffer(Size size) {
    // Buffers of another size go as soon as they are not busy, so any free one found below has the
    // size asked for. A busy one stays and counts towards the three.
    std::erase_if(buffers_,
                  [&](const Buffer& buffer) { return !buffer.memory->busy() && buffer.memory->size() != size; });
    for (Buffer& buffer : buffers_) {
        if (!buffer.memory->busy()) return &buffer;
    }
    // Two are enough while the compositor gives them back; a third covers
    // one that keeps a buffer a frame longer.
    if (buffers_.size() >= 3) return nullptr;
    Buffer fresh;
    fresh.memory = ShmBuffer::create(connection_.shm, size, WL_SHM_FORMAT_XRGB8888, 0, failure_);
    if (!fresh.memory) return nullptr;
    fresh.stale.assign(1, Rect::fromSize({}, size));
    buffers_.push_back(std::move(fresh));
    return &buffers_.back();
}

void SurfaceBuffers::update(const MemorySurface& screen) {
    if (frame_ != nullptr || changed_.empty()) return;
    Buffer* target = freeBuffer(screen.size());
    if (target == nullptr) return;
    // Brought up to date where it lagged and where the screen changed since
    // the last commit; the compositor is told only of the latter.
    const Rect bounds = Rect::fromSize({}, screen.size());
    std::vector<Rect> copied = target->stale;
    for (const Rect& area : changed_) addArea(copied, area);
    for (const Rect& area : copied) {
        // Areas may reach past the screen: on one 100 pixels wide, an area from 90 to 120 copies
        // only columns 90 to 99.
        const Rect part = area.intersect(bounds);
        for (int y = part.top; y < part.bottom; ++y) {
            std::copy(screen.row(y) + part.left, screen.row(y) + part.right, target->memory->row(y) + part.left);
        }
    }
    target->stale.clear();
    // The other buffers did not get these changes; each catches up through its stale list when it
    // is next chosen.
    for (Buffer& other : buffers_) {
        if (&other == target) continue;
        for (const Rect& area : changed_) addArea(other.stale, area);
    }
    wl_surface_attach(surface_, target->memory->buffer(), 0, 0);
    for (const Rect& area : changed_) {
        const Rect part = area.intersect(bounds);
        wl_surface_damage_buffer(surface_, part.left, part.top, part.width(), part.height());
    }
    changed_.clear();
    target->memory->markBusy();
    // The frame request belongs to the next commit, so it has to come before wl_surface_commit.
    frame_ = wl_surface_frame(surface_);
    static const wl_callback_listener listener = {frameDone};
    wl_callback_add_listener(frame_, &listener, this);
    wl_surface_commit(surface_);
}

void SurfaceBuffers::frameDone(void* data, wl_callback* callback, uint32_t) {
    auto& self = *static_cast<SurfaceBuffers*>(data);
    wl_callback_destroy(callback);
    self.frame_ = nullptr;
}

}  // namespace platform::wayland
