/*
 * Connects first and builds the backend on that connection; a failed connection gives a null
 * pointer, with the reason in `error`.
 */
#include "platform/wayland/wayland_backend_factory.h"

#include "platform/wayland/wayland_backend.h"

namespace platform {

std::unique_ptr<Backend> createWaylandBackend(std::string& error) {
    std::unique_ptr<wayland::WaylandConnection> connection = wayland::WaylandConnection::open(error);
    if (!connection) return nullptr;
    return std::make_unique<wayland::WaylandBackend>(std::move(connection));
}

}  // namespace platform
