#include "platform/wayland/lock_surface.h"

#include <algorithm>

namespace platform::wayland {

LockSurface::LockSurface(WaylandConnection& connection, Output& output, Role role, SessionLock* sessionLock)
    : connection_(connection),
      output_(output),
      role_(role),
      surface_(wl_compositor_create_surface(connection.compositor)),
      buffers_(connection, surface_) {
    if (connection.viewporter != nullptr && role == Role::Sinking)
        viewport_ = wp_viewporter_get_viewport(connection.viewporter, surface_);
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
                                                 ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT |
                                                 ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    // Over panels too, which keep no room for themselves from it.
    zwlr_layer_surface_v1_set_exclusive_zone(layer_, -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(layer_, 1);
    static const zwlr_layer_surface_v1_listener listener = {configure, closed};
    zwlr_layer_surface_v1_add_listener(layer_, &listener, this);
    // The first commit has no buffer: it asks the compositor for the size.
    wl_surface_commit(surface_);
}

LockSurface::~LockSurface() {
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
        buffers_.showAll(output_.pixels);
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
    buffers_.changed(area.intersect(Rect::fromSize({}, output_.pixels)));
}

void LockSurface::update(const MemorySurface& screen) {
    if (role_ == Role::Sinking && configured_) buffers_.update(screen);
}

}  // namespace platform::wayland
