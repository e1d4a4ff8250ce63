/*
 * Requests the inhibitor and waits one roundtrip before returning it, so that a refusal is known
 * here, not later.
 */
#include "platform/wayland/input_inhibitor.h"

namespace platform::wayland {

std::unique_ptr<InputInhibitor> InputInhibitor::take(WaylandConnection& connection) {
    std::unique_ptr<InputInhibitor> taken(
        new InputInhibitor(zwlr_input_inhibit_manager_v1_get_inhibitor(connection.inhibitManager)));
    if (!connection.roundtrip()) return nullptr;
    return taken;
}

}  // namespace platform::wayland
