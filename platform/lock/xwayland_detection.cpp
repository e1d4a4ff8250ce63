/*
 * Decides whether the saver must refuse a display, by the names of its RandR monitors. The names
 * arrive as atoms, so they are looked up on the server, screen by screen, until one screen has a
 * match. The caller's answer serves the default screen, and the other screens are asked for theirs
 * here. The overload without arguments opens a connection, runs the same check on it and closes
 * it.
 */
#include "platform/lock/xwayland_detection.h"

#include <X11/Xlib-xcb.h>

#include <cstdlib>
#include <string_view>
#include <vector>

namespace platform::lock {

namespace {

// Xwayland names every output, and so every monitor, after itself; no other
// X server uses that name.
constexpr char xwaylandPrefix[] = "XWAYLAND";

// Whether a monitor's name starts as Xwayland's do; every name asked at once.
bool namedByXwayland(Display* display, const std::vector<ServerMonitor>& monitors) {
    xcb_connection_t* connection = XGetXCBConnection(display);
    std::vector<xcb_get_atom_name_cookie_t> asked;
    // All requests go out before the first reply is awaited, so several monitors cost about one
    // round trip.
    for (const ServerMonitor& monitor : monitors) asked.push_back(xcb_get_atom_name(connection, monitor.name));
    bool named = false;
    // The loop goes on after a match, because each reply has to be collected and freed.
    for (xcb_get_atom_name_cookie_t cookie : asked) {
        xcb_generic_error_t* error = nullptr;
        xcb_get_atom_name_reply_t* reply = xcb_get_atom_name_reply(connection, cookie, &error);
        std::free(error);
        // A name that could not be had counts as no match.
        if (reply == nullptr) continue;
        // The reply's name has no terminating null, hence the length; the view points into the
        // reply, so it is compared before the free.
        const std::string_view name(xcb_get_atom_name_name(reply),
                                    static_cast<size_t>(xcb_get_atom_name_name_length(reply)));
        named |= name.starts_with(xwaylandPrefix);
        std::free(reply);
    }
    return named;
}

bool monitorsNamedByXwayland(Display* display, const std::optional<ServerMonitors>& onDefaultRoot) {
    for (int screen = 0; screen < ScreenCount(display); ++screen) {
        const std::optional<ServerMonitors> monitors =
            screen == DefaultScreen(display) ? onDefaultRoot : askMonitors(display, RootWindow(display, screen));
        if (monitors && namedByXwayland(display, monitors->all)) return true;
    }
    return false;
}

}  // namespace

std::optional<std::string> xwaylandRefusal(Display* display, const std::optional<ServerMonitors>& onDefaultRoot) {
    if (!monitorsNamedByXwayland(display, onDefaultRoot)) return std::nullopt;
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
    // The message holds its own copy of the display's name, so it outlives the connection closed
    // next.
    std::optional<std::string> refusal = xwaylandRefusal(display, askMonitors(display, DefaultRootWindow(display)));
    XCloseDisplay(display);
    return refusal;
}

}  // namespace platform::lock
