// The X backend's connection, clock, waiting and pointer; the saver's window,
// the top-level windows outside the saver, event decoding and the present
// path are the other x11_backend_*.cpp files.
#include "platform/x11/x11_backend.h"

#include <X11/XKBlib.h>
#include <poll.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "platform/backend/key_tables.h"
#include "platform/backend/monotonic_clock.h"
#include "platform/x11/monitor_power.h"
#include "platform/x11/wallpaper.h"
#include "platform/x11/x11_active_window.h"

namespace platform::x11 {

X11Backend::X11Backend(std::unique_ptr<X11Display> display, SaverPicture picture)
    : connection_(std::move(display)), picture_(std::move(picture)) {
    Display* d = this->display();
    if (!guardian_.active()) lock_.emplace();
    const ::Window root = connection_->root();
    format_ = std::make_shared<ScreenFormat>(ScreenFormat{connection_, d, root, connection_->depth(),
                                                          connection_->visual(), PixelFormat(*connection_->visual())});
    // With several monitors the program's screen is the primary one.
    layout_ = lock::queryMonitorLayout(d, root);
    screen_ = Size{layout_.primary.width(), layout_.primary.height()};

    // Without detectable auto-repeat a held key sends release-press pairs;
    // takeInput() then drops the releases itself. Under the guardian no key
    // comes from the display: the guardian holds the keyboard and relays
    // the keys, so the round trips are left out before the program starts.
    if (!guardian_.active()) {
        Bool supported = False;
        detectableAutoRepeat_ = XkbSetDetectableAutoRepeat(d, True, &supported) && supported;
    }

    // The only pointer query: from here on events and warps keep the
    // position, because the core asks for it with every message.
    ::Window rootReturn = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned mask = 0;
    if (XQueryPointer(d, root, &rootReturn, &child, &rootX, &rootY, &x, &y, &mask)) {
        cursor_ = lock::onProgramScreen(layout_, Point{rootX, rootY});
    }

    XGCValues values{};
    values.graphics_exposures = False;
    windowGc_ = lock::UniqueGC(d, XCreateGC(d, root, GCGraphicsExposures, &values));
}

X11Backend::~X11Backend() = default;

std::unique_ptr<Surface> X11Backend::createSurface(Size size) {
    return std::make_unique<PixmapSurface>(format_, size);
}

void X11Backend::captureScreen(Surface& target, const Rect& area) {
    auto* pixmap = dynamic_cast<PixmapSurface*>(&target);
    if (pixmap == nullptr) return;
    // A window over the whole screen is the saver's: it starts out showing
    // the picture it is to sink, when that is not the screen; a run after a
    // crash goes on from the last frame, which the screen shows.
    if (picture_.kind != SaverPicture::Kind::Screen && !guardian_.goesOnFromACrash() &&
        area.containsRect(Rect::fromSize({}, screen_))) {
        const PixmapSurface& picture = saverPicture();
        pixmap->copyFrom(picture, Rect::fromSize({}, screen_), Point{-area.left, -area.top});
        return;
    }
    // A copy inside the server: no screen image crosses the connection.
    Rect source = onRoot(area);
    Point destination{0, 0};
    if (!clipCopy(source, destination, onRoot(Rect::fromSize({}, screen_)), Rect::fromSize({}, pixmap->size()))) return;
    pixmap->capture(source, destination);
}

const PixmapSurface& X11Backend::saverPicture() {
    if (pictureSurface_) return *pictureSurface_;
    pictureSurface_ = std::make_unique<PixmapSurface>(format_, screen_);
    if (picture_.kind == SaverPicture::Kind::Image && picture_.image) {
        pictureSurface_->putImage(scaledToCover(*picture_.image, screen_), {0, 0});
    } else {
        paintWallpaper(display(), connection_->root(), pictureSurface_->pixmap(), onRoot(Rect::fromSize({}, screen_)));
    }
    return *pictureSurface_;
}

void X11Backend::windowShown(const Layer& layer) {
    if (saverHandle_) return;  // composed into the saver's window
    if (layer.saver) {
        showSaver(layer);
    } else if (ownWindowOf(layer.window) == nullptr) {
        showOwnWindow(layer);
    }
}

std::optional<ForeignWindow> X11Backend::activeForeignWindow() {
    std::optional<ForeignWindow> found = activeWindowOnScreen(display(), connection_->root());
    if (!found) return found;
    // The display tells root coordinates; the program's screen may start elsewhere.
    const Point origin = fromRoot(0, 0);
    found->bounds = found->bounds.offset(origin.x, origin.y);
    if (found->client) found->client = found->client->offset(origin.x, origin.y);
    return found;
}

void X11Backend::windowHidden(uint16_t window) {
    std::erase_if(shownLayers_, [window](const Layer& layer) { return layer.window == window; });
    if (saverHandle_ == window) {
        hideSaver();
        return;
    }
    std::erase_if(ownWindows_, [window](const OwnWindow& own) { return own.handle == window; });
    XFlush(display());
}

uint64_t X11Backend::now() {
    return monotonicMilliseconds();
}

int X11Backend::dotsPerInch() {
    // The desktop's own setting comes first: Xft.dpi is what the other
    // programs' text follows. Else the screen's size in millimetres.
    int dpi = 96;
    if (const char* xft = XGetDefault(display(), "Xft", "dpi"); xft != nullptr && std::atof(xft) > 0) {
        dpi = static_cast<int>(std::lround(std::atof(xft)));
    } else {
        const int screen = DefaultScreen(display());
        const int millimetres = DisplayWidthMM(display(), screen);
        if (millimetres > 0) dpi = static_cast<int>(std::lround(DisplayWidth(display(), screen) * 25.4 / millimetres));
    }
    // A screen that reports nonsense gets the classic resolution.
    return dpi >= 72 && dpi <= 384 ? dpi : 96;
}

void X11Backend::sendDrawn() {
    if (flush_.flush()) connectionReadable_ = true;
}

bool X11Backend::wait(std::optional<uint64_t> deadline, uint64_t now) {
    Display* d = display();
    if (!pending_.empty()) return true;
    // The turn's one flush; it asks the server for nothing. What it took in
    // of the server's would not wake poll(): it is read at once.
    if (flush_.flush()) {
        connectionReadable_ = true;
        return true;
    }

    long long timeout = -1;
    if (deadline) timeout = *deadline > now ? static_cast<long long>(*deadline - now) : 0;
    if (timeout == 0) return false;
    // The input comes from the guardian's link while the saver runs.
    pollfd watched[2] = {{ConnectionNumber(d), POLLIN, 0}, {guardian_.descriptor(), POLLIN, 0}};
    const nfds_t count = guardian_.active() ? 2 : 1;
    const int ready = poll(watched, count, static_cast<int>(std::min<long long>(timeout, INT_MAX)));
    // A server that went away shows as a hang-up; reading makes Xlib notice
    // and end the program through its I/O error handler.
    if (ready > 0 && watched[0].revents != 0) connectionReadable_ = true;
    if (ready > 0 && count == 2 && watched[1].revents != 0) linkReadable_ = true;
    // Woken by a signal, the loop looks at everything again too.
    return ready != 0;
}

void X11Backend::saverPictureSunk() {
    turnMonitorsOff(display());
}

void X11Backend::moveCursor(Point position) {
    XWarpPointer(display(), None, connection_->root(), 0, 0, 0, 0, onRoot(position).x, onRoot(position).y);
    cursor_ = position;
    XFlush(display());
}

void X11Backend::applyCursor() {
    Display* d = display();
    const Cursor cursor = pointerShapes_.shape(cursorVisible_);
    // The guardian's grab shows the cursor of the window beneath the
    // pointer, so the saver's window shows this one.
    if (saverWindow_ != None) XDefineCursor(d, saverWindow_, cursor);
    for (const OwnWindow& own : ownWindows_) XDefineCursor(d, own.window.get(), cursor);
    XFlush(d);
}

void X11Backend::setCursorVisible(bool visible) {
    if (visible == cursorVisible_) return;
    cursorVisible_ = visible;
    applyCursor();
}

std::string X11Backend::taskEnded() {
    if (presenter_) presenter_->windowLeaving(shownLayers_);
    presenter_.reset();
    saverWindow_ = None;
    ownWindows_.clear();
    XFlush(display());
    return "";
}

}  // namespace platform::x11
