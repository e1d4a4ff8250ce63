// A top-level window of the program outside the saver (configure mode): an
// xdg toplevel of its own, with the caption as its title, a fixed size (the
// program's frame is part of what it shows) and, for a dialog of the
// program's own window, that window as its parent. Wayland lets no client
// name another program's window, so a dialog owned by one has no parent, and
// the compositor places every window itself.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/backend/backend.h"
#include "platform/backend/memory_surface.h"
#include "platform/wayland/surface_buffers.h"
#include "platform/wayland/wayland_connection.h"

namespace platform::wayland {

class ToplevelWindow {
  public:
    // `closeRequested` is called when the compositor (its close button) asks
    // for the window to go.
    ToplevelWindow(WaylandConnection& connection, const Layer& layer, const ToplevelWindow* parent,
                   std::function<void()> closeRequested);
    ~ToplevelWindow();
    ToplevelWindow(const ToplevelWindow&) = delete;
    ToplevelWindow& operator=(const ToplevelWindow&) = delete;

    uint16_t handle() const { return handle_; }
    wl_surface* surface() const { return surface_; }
    // Where the program has the window, in its screen's pixels.
    const Rect& bounds() const { return bounds_; }

    // Takes the part `area` (screen pixels) of the window's picture from `layer`.
    void changed(const Layer& layer, const Rect& area);
    // Shows what changed when the compositor is ready for it.
    void update();
    const std::string& failure() const { return buffers_.failure(); }

  private:
    static void surfaceConfigure(void* data, xdg_surface* surface, uint32_t serial);
    static void toplevelConfigure(void* data, xdg_toplevel* toplevel, int32_t width, int32_t height, wl_array* states);
    static void toplevelClose(void* data, xdg_toplevel* toplevel);
    static void configureBounds(void* data, xdg_toplevel* toplevel, int32_t width, int32_t height);
    static void capabilities(void* data, xdg_toplevel* toplevel, wl_array* capabilities);

    uint16_t handle_;
    Rect bounds_;
    wl_surface* surface_;
    xdg_surface* xdgSurface_;
    xdg_toplevel* toplevel_;
    bool configured_ = false;
    MemorySurface picture_;
    SurfaceBuffers buffers_;
    std::function<void()> closeRequested_;
};

}  // namespace platform::wayland
