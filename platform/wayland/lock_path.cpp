/*
 * Chooses a lock path from the globals the connection holds, and turns a socket name into the path
 * of a lock file.
 */
#include "platform/wayland/lock_path.h"

#include <cctype>

#include "platform/lock/instance_lock.h"

namespace platform::wayland {

LockPath lockPathOf(const WaylandConnection& connection) {
    if (connection.sessionLock != nullptr) return LockPath::SessionLock;
    if (connection.layerShell != nullptr && connection.inhibitManager != nullptr) return LockPath::LayerShell;
    return LockPath::None;
}

std::string instanceLockPath(const std::string& socketName) {
    std::string key;
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so a bare name is taken whole;
    // "/run/user/1000/wayland-1" gives "wayland-1".
    for (char c : socketName.substr(socketName.rfind('/') + 1)) {
        key += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.') ? c : '_';
    }
    const std::string beside = lock::InstanceLock::defaultPath();
    if (beside.empty()) return "";
    return beside.substr(0, beside.rfind('/') + 1) + "sinkwell-wayland-" + key + ".lock";
}

}  // namespace platform::wayland
