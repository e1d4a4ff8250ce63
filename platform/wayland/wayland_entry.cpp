// The Wayland backend's entry in the start-up code's table of backends: it
// has no options of its own, and is tried by default after X11, so that it
// runs where WAYLAND_DISPLAY names a compositor and no X display opens, and
// for the saver where the X display is only the session's Xwayland. The
// saver runs under the guardian on Wayland (platform/wayland_guardian).
#include <cstdlib>

#include "platform/backend/backend_entry.h"
#include "platform/lock/guardian_link.h"
#include "platform/wayland/guarded_backend.h"
#include "platform/wayland/wayland_backend.h"

namespace platform {

namespace {

// The backend on $WAYLAND_DISPLAY; none, with the reason, when no compositor
// answers there.
std::unique_ptr<Backend> createWayland(const BackendStart& start, std::string& error) {
    // A lock asked to show nothing of the screen must not show it after all.
    if (start.picture.kind != SaverPicture::Kind::Screen) {
        error = "--picture: on Wayland the saver sinks only the screen as it is";
        return nullptr;
    }
    const char* socket = std::getenv("WAYLAND_DISPLAY");
    if (socket == nullptr || *socket == '\0') {
        // A guardian that holds the layer shell's lock gives its child no
        // way to the compositor but through itself.
        auto link = std::make_unique<lock::GuardianLink>();
        if (link->active()) return std::make_unique<wayland::GuardedBackend>(std::move(link));
        error = "WAYLAND_DISPLAY is not set, so there is no Wayland compositor to run on";
        return nullptr;
    }
    std::unique_ptr<wayland::WaylandConnection> connection = wayland::WaylandConnection::open(error);
    if (!connection) return nullptr;
    return std::make_unique<wayland::WaylandBackend>(std::move(connection));
}

}  // namespace

const BackendEntry& waylandBackendEntry() {
    static const BackendEntry entry = {
        .name = "wayland",
        .note = "the default in a Wayland session where no X display opens, and for the saver on Xwayland",
        .triedByDefault = true,
        .saverProcess = SaverProcess::GuardedOnWayland,
        .saverRefusal = nullptr,
        .options = {},
        .create = createWayland,
    };
    return entry;
}

}  // namespace platform
