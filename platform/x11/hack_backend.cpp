#include "platform/x11/hack_backend.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <utility>

#include "platform/backend/monotonic_clock.h"
#include "platform/backend/run_end.h"

namespace platform::x11 {

HackBackend::HackBackend(std::unique_ptr<X11Display> display, ::Window window, const XWindowAttributes& attributes,
                         std::function<void()> restart)
    : connection_(std::move(display)),
      window_(window),
      size_{attributes.width, attributes.height},
      restart_(std::move(restart)) {
    Display* d = this->display();
    // Surfaces are made in the window's own depth and visual, which
    // xscreensaver may have chosen for its window, so that they copy onto it;
    // the "screen" a capture reads is the window.
    format_ = std::make_shared<ScreenFormat>(
        ScreenFormat{connection_, d, window, attributes.depth, attributes.visual, PixelFormat(*attributes.visual)});
    XGCValues values{};
    values.graphics_exposures = False;
    gc_ = lock::UniqueGC(d, XCreateGC(d, window, GCGraphicsExposures, &values));
    // Exposures, size changes and the window's end; no input of any kind.
    XSelectInput(d, window, ExposureMask | StructureNotifyMask);
}

HackBackend::~HackBackend() = default;

std::unique_ptr<Surface> HackBackend::createSurface(Size size) {
    return std::make_unique<PixmapSurface>(format_, size);
}

void HackBackend::captureScreen(Surface& target, const Rect& area) {
    auto* pixmap = dynamic_cast<PixmapSurface*>(&target);
    if (pixmap == nullptr) return;
    Rect source = area;
    Point destination{0, 0};
    if (!clipCopy(source, destination, Rect::fromSize({}, size_), Rect::fromSize({}, pixmap->size()))) return;
    pixmap->capture(source, destination);
}

void HackBackend::windowShown(const Layer& layer) {
    if (!layer.saver || saverHandle_) return;
    saverHandle_ = layer.window;
    presenter_ = std::make_unique<SaverPresenter>(connection_->requests(), window_, layer.window, gc_.get(),
                                                  format_->pixels.pixelOf(0));
}

void HackBackend::windowHidden(uint16_t window) {
    std::erase_if(shownLayers_, [window](const Layer& layer) { return layer.window == window; });
    if (saverHandle_ != window) return;
    presenter_->windowLeaving(shownLayers_);
    presenter_.reset();
    saverHandle_.reset();
}

void HackBackend::present(const std::vector<Layer>& layers, const std::vector<ScenePiece>& changed) {
    shownLayers_ = layers;
    // The "screen" a capture reads is the hack's window.
    captureBeforePresent(*format_, layers, presenter_.get());
    if (presenter_) presenter_->present(layers, changed);
}

void HackBackend::sendDrawn() {
    if (flush_.flush()) connectionReadable_ = true;
}

bool HackBackend::wait(std::optional<uint64_t> deadline, uint64_t now) {
    Display* d = display();
    if (std::exchange(sizeChanged_, false)) {
        restart_();
        return true;
    }
    if (!pending_.empty()) return true;
    // What the flush took in of the server's would not wake poll().
    if (flush_.flush()) {
        connectionReadable_ = true;
        return true;
    }
    long long timeout = -1;
    if (deadline) timeout = *deadline > now ? static_cast<long long>(*deadline - now) : 0;
    if (timeout == 0) return false;
    pollfd connection{ConnectionNumber(d), POLLIN, 0};
    const int ready = poll(&connection, 1, static_cast<int>(std::min<long long>(timeout, INT_MAX)));
    if (ready > 0) connectionReadable_ = true;
    return ready != 0;
}

std::optional<InputEvent> HackBackend::takeInput() {
    Display* d = display();
    if (connectionReadable_) {
        connectionReadable_ = false;
        flush_.takeIn();
    }
    while (pending_.empty() && QLength(d) > 0) {
        XEvent event;
        XNextEvent(d, &event);
        handle(event);
    }
    if (pending_.empty()) return std::nullopt;
    InputEvent event = pending_.front();
    pending_.pop_front();
    return event;
}

void HackBackend::handle(const XEvent& event) {
    switch (event.type) {
        case Expose: {
            const XExposeEvent& expose = event.xexpose;
            const Rect area = Rect::fromSize({expose.x, expose.y}, {expose.width, expose.height});
            if (presenter_ && expose.window == window_ && presenter_->exposed(shownLayers_, area)) {
                InputEvent input;
                input.kind = InputEvent::Kind::Exposed;
                input.position = Point{area.left, area.top};
                input.size = Size{area.width(), area.height()};
                pending_.push_back(input);
            }
            XFlush(display());
            break;
        }
        case ConfigureNotify:
            // Restarted once the events of this turn are read, so that a
            // window dragged to its size costs one restart, not one a step.
            if (event.xconfigure.window == window_ && Size{event.xconfigure.width, event.xconfigure.height} != size_) {
                sizeChanged_ = true;
            }
            break;
        case DestroyNotify:
            if (event.xdestroywindow.window == window_) {
                // Nothing left to draw on: xscreensaver is done with this hack.
                endRunEarly(EarlyEnd::WindowTaken, "");
            }
            break;
        default: break;
    }
}

uint64_t HackBackend::now() {
    return monotonicMilliseconds();
}

std::string HackBackend::taskEnded() {
    if (presenter_) presenter_->windowLeaving(shownLayers_);
    presenter_.reset();
    XFlush(display());
    return "";
}

}  // namespace platform::x11
