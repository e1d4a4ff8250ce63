/*
 * Asks the X-Resource extension for the client behind a window and picks the process id out of the
 * ids it answers with.
 */
#include "platform/lock/window_owner.h"

#include <X11/extensions/XRes.h>

namespace platform::lock {

std::optional<pid_t> processOfWindow(Display* display, ::Window window) {
    int event = 0, error = 0, major = 0, minor = 0;
    // Client ids came with version 1.2: 1.1 stops here, 2.0 goes on.
    if (!XResQueryExtension(display, &event, &error) || !XResQueryVersion(display, &major, &minor) ||
        (major == 1 && minor < 2) || major < 1) {
        return std::nullopt;
    }
    XResClientIdSpec which{window, XRES_CLIENT_ID_PID_MASK};
    long count = 0;
    XResClientIdValue* values = nullptr;
    if (XResQueryClientIds(display, 1, &which, &count, &values) != Success) return std::nullopt;
    std::optional<pid_t> process;
    for (long i = 0; i < count; ++i) {
        // Entries of another type, or without a positive process id, are passed over.
        if (XResGetClientIdType(&values[i]) == XRES_CLIENT_ID_PID && XResGetClientPid(&values[i]) > 0) {
            process = static_cast<pid_t>(XResGetClientPid(&values[i]));
        }
    }
    XResClientIdsDestroy(count, values);
    return process;
}

}  // namespace platform::lock
