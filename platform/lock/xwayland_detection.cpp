#include "platform/lock/xwayland_detection.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <cstdlib>
#include <cstring>

namespace platform::lock {

namespace {

// Xwayland names every output, and so every monitor, after itself; no other
// X server uses that name.
constexpr char xwaylandPrefix[] = "XWAYLAND";

bool monitorsNamedByXwayland(Display* display) {
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!XRRQueryExtension(display, &eventBase, &errorBase) || !XRRQueryVersion(display, &major, &minor) ||
        (major == 1 && minor < 5)) {
        return false;
    }
    bool named = false;
    for (int screen = 0; screen < ScreenCount(display) && !named; ++screen) {
        int count = 0;
        XRRMonitorInfo* monitors = XRRGetMonitors(display, RootWindow(display, screen), False, &count);
        if (monitors == nullptr) continue;
        for (int i = 0; i < count && !named; ++i) {
            char* name = XGetAtomName(display, monitors[i].name);
            named = name != nullptr && std::strncmp(name, xwaylandPrefix, sizeof xwaylandPrefix - 1) == 0;
            if (name != nullptr) XFree(name);
        }
        XRRFreeMonitors(monitors);
    }
    return named;
}

}  // namespace

std::optional<std::string> xwaylandRefusal(Display* display) {
    if (!monitorsNamedByXwayland(display)) return std::nullopt;
    const std::string displayName = DisplayString(display);

    // The Wayland socket, when the environment names it, shows the user
    // which session this is.
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const std::string session =
        wayland != nullptr && *wayland != '\0' ? std::string(" (WAYLAND_DISPLAY=") + wayland + ")" : "";
    return "the X display " + displayName + " is Xwayland, the X server of a Wayland session" + session +
           ": a saver there would neither cover the screen nor keep the keyboard from the Wayland windows, so it "
           "does not start. Run it on the Wayland backend instead: sinkwell --backend=wayland /s";
}

std::optional<std::string> xwaylandRefusal() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return std::nullopt;
    std::optional<std::string> refusal = xwaylandRefusal(display);
    XCloseDisplay(display);
    return refusal;
}

}  // namespace platform::lock
