// lock_compositor --socket NAME --control FD [--output NAME:WxH]...
// Listens on NAME in $XDG_RUNTIME_DIR, says "ready" on the control socket FD
// and answers its commands (control.cpp) until that socket closes or SIGTERM
// comes.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "compositor.h"
#include "control.h"

namespace compositor {

// Parses the options, creates the display and its globals, and runs one libwayland event loop that
// serves the Wayland clients and the control descriptor. Handlers that libwayland calls without a
// State reach the single instance through this accessor. Outputs are made while the options are
// parsed, so the display has to exist before that loop. "ready" goes out only once the socket and
// the globals are in place.
State& state() {
    static State all;
    return all;
}

}  // namespace compositor

namespace {

int controlReadable(int, uint32_t, void* data) {
    static_cast<compositor::Control*>(data)->readable();
    return 0;
}

int terminate(int, void* data) {
    wl_display_terminate(static_cast<wl_display*>(data));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string socket;
    int controlFile = -1;
    compositor::State& all = compositor::state();
    all.display = wl_display_create();
    // Options come in pairs: a last argument without a value is not looked at, and an unknown
    // option is skipped with its value.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const std::string value = argv[i + 1];
        if (option == "--socket") {
            socket = value;
        } else if (option == "--control") {
            controlFile = std::atoi(value.c_str());
        } else if (option == "--output") {
            int width = 0, height = 0;
            char name[64] = "";
            // The 63 leaves room for the terminator in name; "A:800x600" gives "A", 800 and 600,
            // while an empty name fails to match.
            if (std::sscanf(value.c_str(), "%63[^:]:%dx%d", name, &width, &height) != 3) {
                std::fprintf(stderr, "lock_compositor: bad --output %s\n", value.c_str());
                return 2;
            }
            compositor::addOutput(all, name, width, height);
        }
    }
    if (socket.empty() || controlFile < 0) {
        std::fprintf(stderr, "lock_compositor: --socket and --control are needed\n");
        return 2;
    }
    if (wl_display_add_socket(all.display, socket.c_str()) != 0) {
        std::fprintf(stderr, "lock_compositor: cannot listen on %s: %s\n", socket.c_str(), std::strerror(errno));
        return 1;
    }
    compositor::addCompositorGlobals(all);
    compositor::addSeat(all);
    compositor::addSessionLock(all);
    compositor::Control control(controlFile);
    wl_event_loop* loop = wl_display_get_event_loop(all.display);
    wl_event_loop_add_fd(loop, controlFile, WL_EVENT_READABLE, controlReadable, &control);
    wl_event_loop_add_signal(loop, SIGTERM, terminate, all.display);
    control.answer("ready");
    wl_display_run(all.display);
    // Clients go first, because the destroy handlers this runs still use the state and take
    // serials from the display.
    wl_display_destroy_clients(all.display);
    wl_display_destroy(all.display);
    return 0;
}
