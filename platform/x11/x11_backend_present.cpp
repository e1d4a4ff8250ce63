// The present path: the pieces the compositor stacked go to the saver's
// presenter while the saver shows, else to the X windows of the top-level
// windows; exposed parts of those are repainted from the scene as last shown.
#include "platform/x11/x11_backend.h"
#include "platform/x11/x11_backend_parts.h"
#include "platform/x11/x11_present.h"

namespace platform::x11 {

void X11Backend::presentOwnWindows(const std::vector<Layer>& layers, const ScenePiece& piece) {
    Display* d = display();
    const Rect& area = piece.area;
    for (size_t i = piece.lowest.value_or(0); i < layers.size(); ++i) {
        const Layer& layer = layers[i];
        OwnWindow* own = ownWindowOf(layer.window);
        const PixmapSurface* surface = pixmapOf(layer);
        if (own == nullptr || surface == nullptr) continue;
        if (own->bounds != layer.bounds) {
            // A change the window manager made is already where it shows.
            if (const Rect shown = shownPart(layer, own->framing); shown != own->shown) {
                own->shown = shown;
                XMoveResizeWindow(d, own->window.get(), onRoot(shown).left, onRoot(shown).top, dimension(shown.width()),
                                  dimension(shown.height()));
            }
            own->bounds = layer.bounds;
        }
        if (own->caption != layer.caption) {
            setCaption(d, own->window.get(), layer.caption);
            own->caption = layer.caption;
        }
        const Rect part = area.intersect(own->shown);
        if (part.empty()) continue;
        const Rect local = part.offset(-own->shown.left, -own->shown.top);
        surface->copyTo(own->window.get(), windowGc_.get(), local.offset(own->inside.x, own->inside.y),
                        Point{local.left, local.top});
    }
}

void X11Backend::present(const std::vector<Layer>& layers, const std::vector<ScenePiece>& changed) {
    shownLayers_ = layers;
    captureBeforePresent(*format_, layers, presenter_.get());
    if (presenter_) {
        presenter_->present(layers, changed);
    } else {
        for (const ScenePiece& piece : changed) presentOwnWindows(layers, piece);
    }
    if (saverWindow_ != None) {
        // The guardian lets the machine sleep once the saver's picture is drawn.
        if (!changed.empty()) guardian_.firstFramePresented();
        Rect overlaid;
        for (const Layer& layer : layers) {
            if (layer.window != saverHandle_) overlaid = overlaid.unite(layer.bounds);
        }
        guardian_.overlaid(overlaid);
    }
    // Flushed by wait(), once a turn: the next frame is due in a tick, and a
    // round trip per tick would only add latency.
}

void X11Backend::presentChanges(const std::vector<Layer>& layers, const std::vector<ScenePiece>& changed) {
    if (!showsDrawingAsDrawn()) present(layers, changed);
}

bool X11Backend::showsDrawingAsDrawn() const {
    // While the saver alone draws straight on its window, an unchanged scene
    // has nothing to show that is not there already. A capture that still
    // waits may go on waiting only if it is the saver's own (see captureBeforePresent()).
    const PixmapSurface* direct = presenter_ ? presenter_->directSurface() : nullptr;
    const PixmapSurface* waiting = format_->waitingCapture;
    return direct != nullptr && (waiting == nullptr || waiting == direct);
}

void X11Backend::repaintExposed(::Window window, const Rect& area) {
    OwnWindow* own = ownWindowOf(window);
    if (own == nullptr) return;
    for (const Layer& layer : shownLayers_) {
        const PixmapSurface* surface = pixmapOf(layer);
        if (layer.window == own->handle && surface != nullptr) {
            surface->copyTo(window, windowGc_.get(), area.offset(own->inside.x, own->inside.y),
                            Point{area.left, area.top});
        }
    }
}

}  // namespace platform::x11
