// How the saver locks a Wayland session, chosen by the globals the
// compositor offers, as the lockers made for Wayland choose it. The backend
// and the guardian choose alike.
#pragma once

#include <string>

#include "platform/wayland/wayland_connection.h"

namespace platform::wayland {

enum class LockPath {
    // ext_session_lock_v1: the compositor keeps the session locked should
    // the saver die, until a new locker takes the lock over. Preferred
    // wherever it is offered, since only it survives a crash of the client.
    SessionLock,
    // A surface on the overlay layer of every output, with the keyboard to
    // itself, plus the input inhibitor: both end with the client.
    LayerShell,
    // Neither: the saver cannot lock this compositor.
    None,
};

LockPath lockPathOf(const WaylandConnection& connection);

// The one-saver-per-session lock's file, named after the Wayland socket,
// beside the X displays' ones; empty where there is no such folder.
std::string instanceLockPath(const std::string& socketName);

}  // namespace platform::wayland
