#include "platform/lock/monitor_layout.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace platform::lock {

namespace {

// The default screen's root is as large as the connection was told when it
// opened: no round trip is spent on it before the program can start.
Size rootSize(Display* display, ::Window root) {
    if (root == DefaultRootWindow(display)) {
        return Size{DisplayWidth(display, DefaultScreen(display)), DisplayHeight(display, DefaultScreen(display))};
    }
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, root, &attributes);
    return Size{attributes.width, attributes.height};
}

}  // namespace

MonitorLayout monitorLayout(Display* display, ::Window root, const std::optional<ServerMonitors>& monitors) {
    MonitorLayout layout;
    layout.root = Rect::fromSize({}, rootSize(display, root));
    layout.primary = layout.root;
    if (!monitors) return layout;
    std::vector<Rect> areas;
    std::optional<Rect> primary;
    for (const ServerMonitor& monitor : monitors->active) {
        // Only what lies on the root shows anything.
        const Rect area = monitor.area.intersect(layout.root);
        if (area.empty()) continue;
        if (monitor.primary && !primary) primary = area;
        // Monitors that show the same area are one monitor to the program.
        if (std::find(areas.begin(), areas.end(), area) == areas.end()) areas.push_back(area);
    }
    if (areas.size() < 2) return layout;
    layout.several = true;
    layout.monitors = areas;
    // Without a primary one the server's first monitor stands in for it.
    layout.primary = primary.value_or(areas.front());
    return layout;
}

MonitorLayout queryMonitorLayout(Display* display, ::Window root) {
    return monitorLayout(display, root, askMonitors(display, root));
}

Point onProgramScreen(const MonitorLayout& layout, Point onRoot) {
    Rect monitor = layout.primary;
    if (!layout.primary.contains(onRoot)) {
        const auto holding = std::find_if(layout.monitors.begin(), layout.monitors.end(),
                                          [&](const Rect& area) { return area.contains(onRoot); });
        if (holding != layout.monitors.end()) monitor = *holding;
    }
    const Point inMonitor{onRoot.x - monitor.left, onRoot.y - monitor.top};
    return Point{std::clamp(inMonitor.x, 0, std::max(0, layout.primary.width() - 1)),
                 std::clamp(inMonitor.y, 0, std::max(0, layout.primary.height() - 1))};
}

}  // namespace platform::lock
