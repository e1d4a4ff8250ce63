#include "platform/wayland/lock_surface.h"

#include <algorithm>

namespace platform::wayland {

namespace {

constexpr size_t mostRectangles = 32;

// Keeps a list of rectangles short: past the limit it becomes their union.
void addArea(std::vector<Rect>& areas, const Rect& area) {
    if (area.empty()) return;
    areas.push_back(area);
    if (areas.size() > mostRectangles) {
        Rect bounding;
        for (const Rect& each : areas) bounding = bounding.unite(each);
        areas.assign(1, bounding);
    }
}

}  // namespace

LockSurface::LockSurface(WaylandConnection& connection, Output& output, Role role, SessionLock* sessionLock)
    : connection_(connection), output_(output), role_(role) {
    surface_ = wl_compositor_create_surface(connection.compositor);
    if (connection.viewporter != nullptr && role == Role::Sinking) viewport_ = wp_viewporter_get_viewport(connection.viewporter, surface_);
    if (sessionLock != nullptr) {
        // The compositor sends the size at once; nothing is committed before.
        lockSurface_ = sessionLock->surfaceOn(surface_, output.output);
        static const ext_session_lock_surface_v1_listener listener = {lockConfigure};
        ext_session_lock_surface_v1_add_listener(lockSurface_, &listener, this);
        return;
    }
    layer_ = zwlr_layer_shell_v1_get_layer_surface(connection.layerShell, surface_, output.output,
                                                   ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "sinkwell");
    zwlr_layer_surface_v1_set_anchor(layer_, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                                 ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    // Over panels too, which keep no room for themselves from it.
    zwlr_layer_surface_v1_set_exclusive_zone(layer_, -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(layer_, 1);
    static const zwlr_layer_surface_v1_listener listener = {configure, closed};
    zwlr_layer_surface_v1_add_listener(layer_, &listener, this);
    // The first commit has no buffer: it asks the compositor for the size.
    wl_surface_commit(surface_);
}

LockSurface::~LockSurface() {
    if (frame_ != nullptr) wl_callback_destroy(frame_);
    if (viewport_ != nullptr) wp_viewport_destroy(viewport_);
    if (layer_ != nullptr) zwlr_layer_surface_v1_destroy(layer_);
    if (lockSurface_ != nullptr) ext_session_lock_surface_v1_destroy(lockSurface_);
    wl_surface_destroy(surface_);
}

Point LockSurface::toPixels(double x, double y) const {
    if (logical_.width <= 0 || logical_.height <= 0) return Point{static_cast<int>(x), static_cast<int>(y)};
    return Point{static_cast<int>(x * output_.pixels.width / logical_.width),
                 static_cast<int>(y * output_.pixels.height / logical_.height)};
}

void LockSurface::configure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t width,
                            uint32_t height) {
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    static_cast<LockSurface*>(data)->sized(Size{static_cast<int>(width), static_cast<int>(height)});
}

void LockSurface::lockConfigure(void* data, ext_session_lock_surface_v1* lock, uint32_t serial, uint32_t width,
                                uint32_t height) {
    ext_session_lock_surface_v1_ack_configure(lock, serial);
    static_cast<LockSurface*>(data)->sized(Size{static_cast<int>(width), static_cast<int>(height)});
}

void LockSurface::sized(Size size) {
    const bool first = !configured_;
    configured_ = true;
    if (size == logical_ && !first) return;
    logical_ = size;
    if (role_ == Role::Black) {
        commitBlack();
    } else {
        if (viewport_ != nullptr) wp_viewport_set_destination(viewport_, size.width, size.height);
        // Shown whole at first and after a change of size.
        for (Buffer& buffer : buffers_) buffer.stale.assign(1, Rect::fromSize({}, buffer.memory->size()));
        changed_.assign(1, Rect::fromSize({}, output_.pixels));
    }
}

void LockSurface::closed(void* data, zwlr_layer_surface_v1*) {
    // The compositor took the output away; the surface is forgotten with it.
    static_cast<LockSurface*>(data)->configured_ = false;
}

void LockSurface::commitBlack() {
    // A buffer of the surface's own size: one pixel stretched over the
    // output by the viewport leaves the bottom rows unpainted on sway's
    // software renderer.
    const Size size = logical_;
    if (!black_ || black_->size() != size) {
        black_ = ShmBuffer::create(connection_.shm, size, WL_SHM_FORMAT_XRGB8888, 0, failure_);
        if (!black_) return;
        for (int y = 0; y < size.height; ++y) std::fill(black_->row(y), black_->row(y) + size.width, 0u);
    }
    wl_surface_attach(surface_, black_->buffer(), 0, 0);
    wl_surface_damage_buffer(surface_, 0, 0, size.width, size.height);
    wl_surface_commit(surface_);
}

void LockSurface::changed(const Rect& area) {
    addArea(changed_, area.intersect(Rect::fromSize({}, output_.pixels)));
}

LockSurface::Buffer* LockSurface::freeBuffer(Size size) {
    for (Buffer& buffer : buffers_) {
        if (!buffer.memory->busy() && buffer.memory->size() == size) return &buffer;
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

void LockSurface::update(const MemorySurface& screen) {
    if (role_ != Role::Sinking || !configured_ || frame_ != nullptr || changed_.empty()) return;
    Buffer* target = freeBuffer(screen.size());
    if (target == nullptr) return;
    // Brought up to date where it lagged and where the screen changed since
    // the last commit; the compositor is told only of the latter.
    std::vector<Rect> copied = target->stale;
    for (const Rect& area : changed_) addArea(copied, area);
    const Rect bounds = Rect::fromSize({}, screen.size());
    for (const Rect& area : copied) {
        const Rect part = area.intersect(bounds);
        for (int y = part.top; y < part.bottom; ++y) {
            std::copy(screen.row(y) + part.left, screen.row(y) + part.right, target->memory->row(y) + part.left);
        }
    }
    target->stale.clear();
    for (Buffer& other : buffers_) {
        if (&other == target) continue;
        for (const Rect& area : changed_) addArea(other.stale, area);
    }
    wl_surface_attach(surface_, target->memory->buffer(), 0, 0);
    for (const Rect& area : changed_) wl_surface_damage_buffer(surface_, area.left, area.top, area.width(), area.height());
    changed_.clear();
    target->memory->markBusy();
    frame_ = wl_surface_frame(surface_);
    static const wl_callback_listener listener = {frameDone};
    wl_callback_add_listener(frame_, &listener, this);
    wl_surface_commit(surface_);
}

void LockSurface::frameDone(void* data, wl_callback* callback, uint32_t) {
    auto& self = *static_cast<LockSurface*>(data);
    wl_callback_destroy(callback);
    self.frame_ = nullptr;
}

}  // namespace platform::wayland
