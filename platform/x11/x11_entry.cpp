// The X11 backend's entry in the start-up code's table of backends: it has
// no options of its own, is the one tried when the command line names no
// backend, refuses the saver on Xwayland, and runs it under the guardian.
#include "platform/backend/backend_entry.h"
#include "platform/lock/xwayland_detection.h"
#include "platform/x11/x11_backend.h"

namespace platform {

namespace {

// The backend on $DISPLAY; none, with the reason, when no display opens.
std::unique_ptr<Backend> createX11(const BackendStart& start, std::string& error) {
    std::unique_ptr<x11::X11Display> display = x11::X11Display::open(error);
    if (!display) return nullptr;
    return std::make_unique<x11::X11Backend>(std::move(display), start.picture);
}

}  // namespace

const BackendEntry& x11BackendEntry() {
    static const BackendEntry entry = {
        .name = "x11",
        .note = "the default when a display can be opened",
        .triedByDefault = true,
        .saverProcess = SaverProcess::Guarded,
        .saverRefusal = lock::xwaylandRefusal,
        .options = {},
        .create = createX11,
    };
    return entry;
}

}  // namespace platform
