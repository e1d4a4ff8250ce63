#include "platform/wayland_guardian/wayland_guardian.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/lock/link_protocol.h"
#include "platform/wayland/lock_path.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/wayland_guardian/layer_shell_guardian.h"
#include "platform/wayland_guardian/session_lock_guardian.h"

namespace platform::wayland_guardian {

std::optional<int> guard(char** argv) {
    if (std::getenv(lock::linkVariable) != nullptr) return std::nullopt;
    std::string error;
    std::unique_ptr<wayland::WaylandConnection> connection = wayland::WaylandConnection::open(error);
    // The program says why, as it would unguarded.
    if (!connection) return std::nullopt;
    switch (wayland::lockPathOf(*connection)) {
        case wayland::LockPath::SessionLock: {
            const std::string socketName = connection->socketName();
            // The guardian holds nothing of the compositor's: the child
            // asks for the lock.
            connection.reset();
            return guardSessionLock(argv, socketName);
        }
        // The layer surfaces and the inhibitor end with the client that
        // holds them: the guardian holds them itself.
        case wayland::LockPath::LayerShell: return guardLayerShell(argv, std::move(connection));
        // The program refuses, naming what the compositor lacks.
        case wayland::LockPath::None: return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace platform::wayland_guardian
