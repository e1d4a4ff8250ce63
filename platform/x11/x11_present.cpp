#include "platform/x11/x11_present.h"

#include <algorithm>
#include <utility>

#include "platform/x11/x11_backend_parts.h"

namespace platform::x11 {

PixmapSurface* pixmapOf(const Layer& layer) {
    return dynamic_cast<PixmapSurface*>(layer.surface);
}

void captureBeforePresent(const ScreenFormat& format, const std::vector<Layer>& layers,
                          const SaverPresenter* presenter) {
    PixmapSurface* waiting = format.waitingCapture;
    if (waiting == nullptr) return;
    const bool saverAlone = presenter != nullptr && layers.size() == 1 &&
                            layers.front().window == presenter->saverHandle() && pixmapOf(layers.front()) == waiting;
    if (!saverAlone) waiting->captureNow();
}

SaverPresenter::SaverPresenter(RequestBuffer& requests, ::Window window, uint16_t saverHandle, GC gc,
                               unsigned long blackPixel)
    : requests_(requests),
      window_(window),
      saverHandle_(saverHandle),
      gc_(gc),
      gcontext_(gcontextOf(gc)),
      blackPixel_(blackPixel) {}

SaverPresenter::~SaverPresenter() = default;

bool SaverPresenter::drawsDirect(const Layer& layer) const {
    // Surface and window pixels must be the same pixels.
    return layer.window == saverHandle_ && layer.bounds.left == 0 && layer.bounds.top == 0 &&
           pixmapOf(layer) != nullptr;
}

void SaverPresenter::present(const std::vector<Layer>& layers, const std::vector<ScenePiece>& changed) {
    const bool fresh = std::exchange(fresh_, false);
    const auto saver =
        std::find_if(layers.begin(), layers.end(), [this](const Layer& layer) { return layer.window == saverHandle_; });
    PixmapSurface* surface = saver != layers.end() ? pixmapOf(*saver) : nullptr;
    // A surface replaced with a resize is not the one that drew here.
    if (direct_ != surface) direct_ = nullptr;

    if (layers.size() == 1 && saver != layers.end() && drawsDirect(*saver)) {
        if (direct_ != nullptr) return;  // what changed is on the window already
        // The window, never erased, still shows the screen it was mapped
        // over; a surface that holds just that needs no copy onto it.
        if (!(fresh && surface->showsCapture())) {
            for (const ScenePiece& piece : changed) compose(layers, piece);
        }
        surface->drawOnWindow(window_);
        direct_ = surface;
        return;
    }
    if (direct_ != nullptr) {
        // Something of the program's comes over the saver: the saver's
        // picture, all of it on the window until now, goes into its pixmap
        // once, so that the window can be composed from the pixmaps.
        direct_->drawOnPixmap(PixmapSurface::Handover::CopyWindow);
        direct_ = nullptr;
    }
    for (const ScenePiece& piece : changed) compose(layers, piece);
}

bool SaverPresenter::exposed(const std::vector<Layer>& layers, const Rect& area) {
    if (direct_ == nullptr) {
        // Before the first frame the window still shows the desktop, which
        // is right; only a scene with the saver in it is drawn again.
        return std::any_of(layers.begin(), layers.end(),
                           [this](const Layer& layer) { return layer.window == saverHandle_; });
    }
    // Another client's window lay over the saver for a moment, and nothing
    // kept the saver's pixels beneath it: that part turns black, the colour
    // the whole picture sinks to, rather than go on showing the other window.
    fillBlack(area);
    return false;
}

void SaverPresenter::windowLeaving(const std::vector<Layer>& layers) {
    for (const Layer& layer : layers) {
        PixmapSurface* surface = pixmapOf(layer);
        if (surface != nullptr && surface == direct_) surface->drawOnPixmap(PixmapSurface::Handover::CopyWindow);
    }
    direct_ = nullptr;
}

void SaverPresenter::fillBlack(const Rect& area) {
    requests_.setForeground(gcontext_, blackPixel_);
    requests_.fillRectangle(window_, gcontext_,
                            Rect::fromSize({area.left, area.top}, {static_cast<int>(dimension(area.width())),
                                                                   static_cast<int>(dimension(area.height()))}));
}

void SaverPresenter::compose(const std::vector<Layer>& layers, const ScenePiece& piece) {
    const Rect& area = piece.area;
    // Nothing of the desktop may show through the saver.
    if (!piece.lowest) fillBlack(area);
    for (size_t i = piece.lowest.value_or(0); i < layers.size(); ++i) {
        const Rect part = area.intersect(layers[i].bounds);
        const PixmapSurface* surface = pixmapOf(layers[i]);
        if (part.empty() || surface == nullptr) continue;
        surface->copyTo(window_, gc_, part.offset(-layers[i].bounds.left, -layers[i].bounds.top),
                        Point{part.left, part.top});
    }
}

}  // namespace platform::x11
