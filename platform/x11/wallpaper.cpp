#include "platform/x11/wallpaper.h"

#include <X11/Xatom.h>

#include <optional>

#include "platform/lock/x_resources.h"
#include "platform/x11/x11_backend_parts.h"

namespace platform::x11 {

namespace {

// A published wallpaper may name a pixmap that its setter has freed since;
// asking about it then is an error of no consequence, not to be logged.
bool protocolErrorSeen = false;
int noteProtocolError(Display*, XErrorEvent*) {
    protocolErrorSeen = true;
    return 0;
}

// The pixmap a wallpaper setter named in `property` of the root, when it
// still exists and has the root's depth.
std::optional<Pixmap> publishedPixmap(Display* display, ::Window root, const char* property) {
    const Atom name = XInternAtom(display, property, True);
    if (name == None) return std::nullopt;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    std::optional<Pixmap> found;
    if (XGetWindowProperty(display, root, name, 0, 1, False, XA_PIXMAP, &type, &format, &count, &remaining, &data) ==
            Success &&
        type == XA_PIXMAP && format == 32 && count == 1) {
        found = static_cast<Pixmap>(*reinterpret_cast<unsigned long*>(data));
    }
    if (data != nullptr) XFree(data);
    if (!found || *found == None) return std::nullopt;

    XSync(display, False);
    protocolErrorSeen = false;
    XErrorHandler previous = XSetErrorHandler(noteProtocolError);
    ::Window rootReturn = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    const Status known = XGetGeometry(display, *found, &rootReturn, &x, &y, &width, &height, &border, &depth);
    XSync(display, False);
    XSetErrorHandler(previous);
    XWindowAttributes rootAttributes{};
    XGetWindowAttributes(display, root, &rootAttributes);
    if (!known || protocolErrorSeen || static_cast<int>(depth) != rootAttributes.depth) return std::nullopt;
    return found;
}

// The root's own background under `area`: a window whose background is its
// parent's shows exactly that when it maps. Beneath it, a black one first,
// so that a root without any background shows black, not the windows that
// were there.
void copyRootBackground(Display* display, ::Window root, Drawable target, GC gc, const Rect& area) {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(display, DefaultScreen(display));
    auto window = [&](unsigned long valueMask) {
        return lock::UniqueWindow(display, XCreateWindow(display, root, area.left, area.top, dimension(area.width()),
                                                         dimension(area.height()), 0, CopyFromParent, InputOutput,
                                                         CopyFromParent, CWOverrideRedirect | valueMask, &attributes));
    };
    lock::UniqueWindow black = window(CWBackPixel);
    attributes.background_pixmap = ParentRelative;
    lock::UniqueWindow background = window(CWBackPixmap);
    XMapRaised(display, black.get());
    XMapRaised(display, background.get());
    XSync(display, False);
    XCopyArea(display, background.get(), target, gc, 0, 0, dimension(area.width()), dimension(area.height()), 0, 0);
    XSync(display, False);
}

}  // namespace

void paintWallpaper(Display* display, ::Window root, Drawable target, const Rect& area) {
    XGCValues values{};
    values.graphics_exposures = False;
    lock::UniqueGC gc(display, XCreateGC(display, target, GCGraphicsExposures, &values));
    std::optional<Pixmap> published = publishedPixmap(display, root, "_XROOTPMAP_ID");
    if (!published) published = publishedPixmap(display, root, "ESETROOT_PMAP_ID");
    if (!published) {
        copyRootBackground(display, root, target, gc.get(), area);
        return;
    }
    // Tiled from the root's corner, as a root with it as background shows it.
    XSetTile(display, gc.get(), *published);
    XSetFillStyle(display, gc.get(), FillTiled);
    XSetTSOrigin(display, gc.get(), -area.left, -area.top);
    XFillRectangle(display, target, gc.get(), 0, 0, dimension(area.width()), dimension(area.height()));
}

}  // namespace platform::x11
