/*
 * Keeps its own copy of one window's picture and shows it through an xdg toplevel. The
 * constructor's commit starts the exchange with the compositor, and surfaceConfigure() completes
 * it; until then update() sends nothing, while changed() goes on collecting pixels and areas. A
 * close request is only passed to the callback, which leaves the window's lifetime to its owner.
 */
#include "platform/wayland/toplevel_window.h"

#include "platform/backend/windows_1252.h"

namespace platform::wayland {

ToplevelWindow::ToplevelWindow(WaylandConnection& connection, const Layer& layer, const ToplevelWindow* parent,
                               std::function<void()> closeRequested)
    : handle_(layer.window),
      bounds_(layer.bounds),
      surface_(wl_compositor_create_surface(connection.compositor)),
      xdgSurface_(xdg_wm_base_get_xdg_surface(connection.wmBase, surface_)),
      toplevel_(xdg_surface_get_toplevel(xdgSurface_)),
      picture_(Size{std::max(1, layer.bounds.width()), std::max(1, layer.bounds.height())}),
      buffers_(connection, surface_),
      closeRequested_(std::move(closeRequested)) {
    static const xdg_surface_listener surfaceListener = {surfaceConfigure};
    xdg_surface_add_listener(xdgSurface_, &surfaceListener, this);
    static const xdg_toplevel_listener toplevelListener = {toplevelConfigure, toplevelClose, configureBounds,
                                                           capabilities};
    xdg_toplevel_add_listener(toplevel_, &toplevelListener, this);
    xdg_toplevel_set_title(toplevel_, utf8OfWindows1252(layer.caption).c_str());
    xdg_toplevel_set_app_id(toplevel_, "sinkwell");
    // A size of its own, which also tells a tiling compositor to float it.
    xdg_toplevel_set_min_size(toplevel_, picture_.size().width, picture_.size().height);
    // Equal minimum and maximum fix the size. Zero would mean "no limit" to xdg-shell, but
    // picture_ is at least 1x1 even for empty bounds.
    xdg_toplevel_set_max_size(toplevel_, picture_.size().width, picture_.size().height);
    if (parent != nullptr) xdg_toplevel_set_parent(toplevel_, parent->toplevel_);
    // No area is recorded here, because the first configure marks the whole picture as changed.
    if (layer.surface != nullptr) picture_.copyFrom(*layer.surface, Rect::fromSize({}, picture_.size()), {0, 0});
    // The first commit has no buffer: it asks the compositor to configure.
    wl_surface_commit(surface_);
}

// xdg-shell wants the role objects destroyed before what they were made from: toplevel,
// xdg_surface, then wl_surface. buffers_ is destroyed after this body and does not use the surface
// in doing so.
ToplevelWindow::~ToplevelWindow() {
    xdg_toplevel_destroy(toplevel_);
    xdg_surface_destroy(xdgSurface_);
    wl_surface_destroy(surface_);
}

void ToplevelWindow::changed(const Layer& layer, const Rect& area) {
    const Rect part = area.intersect(layer.bounds);
    if (part.empty() || layer.surface == nullptr) return;
    // From screen to window coordinates: with the window at (100, 50), an area starting at (120,
    // 60) starts at (20, 10) in the picture.
    const Rect inside = part.offset(-layer.bounds.left, -layer.bounds.top);
    picture_.copyFrom(*layer.surface, inside, {inside.left, inside.top});
    buffers_.changed(inside);
}

void ToplevelWindow::update() {
    // Attaching a buffer before the first configure is acknowledged is a protocol error that would
    // end the connection.
    if (configured_) buffers_.update(picture_);
}

void ToplevelWindow::surfaceConfigure(void* data, xdg_surface* surface, uint32_t serial) {
    auto& self = *static_cast<ToplevelWindow*>(data);
    xdg_surface_ack_configure(surface, serial);
    // Only the first configure makes the whole picture due, and the next update() sends it. Later
    // ones are just acknowledged, as the size never changes.
    if (!self.configured_) {
        self.configured_ = true;
        self.buffers_.showAll(self.picture_.size());
    }
}

void ToplevelWindow::toplevelConfigure(void*, xdg_toplevel*, int32_t, int32_t, wl_array*) {
    // The window keeps the size the program gave it, whatever is proposed.
}

void ToplevelWindow::toplevelClose(void* data, xdg_toplevel*) {
    static_cast<ToplevelWindow*>(data)->closeRequested_();
}

void ToplevelWindow::configureBounds(void*, xdg_toplevel*, int32_t, int32_t) {}

void ToplevelWindow::capabilities(void*, xdg_toplevel*, wl_array*) {}

}  // namespace platform::wayland
