// One output's part of the lock: the session lock's surface on that output
// where the compositor has locked the session; else a surface on the overlay
// layer over the whole output, with the keyboard to itself. The
// sinking output's shows the screen the program draws (through
// SurfaceBuffers), one buffer pixel to one output pixel at any scale; every
// other output's is black.
#pragma once

#include <memory>
#include <string>

#include "platform/backend/memory_surface.h"
#include "platform/wayland/session_lock.h"
#include "platform/wayland/shm_buffer.h"
#include "platform/wayland/surface_buffers.h"
#include "platform/wayland/wayland_connection.h"

namespace platform::wayland {

class LockSurface {
  public:
    enum class Role { Sinking, Black };
    // On the layer shell when `sessionLock` is null.
    LockSurface(WaylandConnection& connection, Output& output, Role role, SessionLock* sessionLock);
    ~LockSurface();
    LockSurface(const LockSurface&) = delete;
    LockSurface& operator=(const LockSurface&) = delete;

    Output& output() const { return output_; }
    wl_surface* surface() const { return surface_; }
    // The size the compositor gave it, in logical pixels; empty until then.
    Size logicalSize() const { return logical_; }
    // A point of the surface (logical) in output pixels.
    Point toPixels(double x, double y) const;

    // The sinking output's: `area` of `screen` (output pixels) changed.
    void changed(const Rect& area);
    // Shows what changed of `screen` when the compositor is ready for it.
    void update(const MemorySurface& screen);
    // Something failed for good (no memory for a buffer); empty while all is well.
    const std::string& failure() const { return failure_.empty() ? buffers_.failure() : failure_; }

  private:
    static void configure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t width, uint32_t height);
    static void closed(void* data, zwlr_layer_surface_v1* layer);
    static void lockConfigure(void* data, ext_session_lock_surface_v1* lock, uint32_t serial, uint32_t width,
                              uint32_t height);
    void sized(Size size);
    void commitBlack();

    WaylandConnection& connection_;
    Output& output_;
    Role role_;
    wl_surface* surface_ = nullptr;
    zwlr_layer_surface_v1* layer_ = nullptr;
    ext_session_lock_surface_v1* lockSurface_ = nullptr;
    wp_viewport* viewport_ = nullptr;
    Size logical_;
    bool configured_ = false;
    SurfaceBuffers buffers_;
    std::unique_ptr<ShmBuffer> black_;
    std::string failure_;
};

}  // namespace platform::wayland
