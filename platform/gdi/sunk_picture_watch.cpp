#include "platform/gdi/sunk_picture_watch.h"

namespace platform {

SunkPictureWatch& SunkPictureWatch::instance() {
    static SunkPictureWatch watch;
    return watch;
}

BlackFromTop* SunkPictureWatch::watching(const Surface& surface) {
    return &surface == saverSurface_ && black_ ? &*black_ : nullptr;
}

void SunkPictureWatch::filled(const Surface& surface, const Rect& area, Color color) {
    if (BlackFromTop* black = watching(surface)) black->filled(area, color);
}

void SunkPictureWatch::copiedWithin(const Surface& surface, const Rect& source, Point destination) {
    if (BlackFromTop* black = watching(surface)) black->copiedWithin(source, destination);
}

void SunkPictureWatch::overwritten(const Surface& surface, const Rect& area) {
    if (BlackFromTop* black = watching(surface)) black->overwritten(area);
}

void SunkPictureWatch::presented(const std::vector<Layer>& layers) {
    const Layer* saver = nullptr;
    for (const Layer& layer : layers) {
        if (layer.saver) saver = &layer;
    }
    if (saver == nullptr || saver->surface == nullptr) {
        shownBlack_ = false;
        return;
    }
    if (saver->surface != saverSurface_) {
        // A new saver surface shows the screen it was made over: nothing of
        // it is known to be black.
        saverSurface_ = saver->surface;
        black_.emplace(saver->surface->size());
    }
    // A dialog over the black picture is something to see.
    shownBlack_ = layers.size() == 1 && black_->allBlack();
}

void SunkPictureWatch::ticked(Backend& backend) {
    if (!shownBlack_ || told_) return;
    told_ = true;
    backend.saverPictureSunk();
}

}  // namespace platform
