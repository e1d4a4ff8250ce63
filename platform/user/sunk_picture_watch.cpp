#include "platform/user/sunk_picture_watch.h"

#include "platform/user/window_contexts.h"
#include "platform/user/window_manager.h"

namespace platform {

// Made when the program is compiled: nothing runs before it exists.
constinit SunkPictureWatch SunkPictureWatch::instance_;

BlackFromTop* SunkPictureWatch::blackOf(const Surface* surface) {
    return surface != nullptr && surface == saverSurface_ && black_ ? &*black_ : nullptr;
}

void SunkPictureWatch::presented(const std::vector<Layer>& layers) {
    const Layer* saver = nullptr;
    for (const Layer& layer : layers) {
        if (layer.saver) saver = &layer;
    }
    if (saver == nullptr || saver->surface == nullptr) {
        saverAlone_ = false;
        shownBlack_ = false;
        return;
    }
    if (saver->surface != saverSurface_) {
        // A new saver surface shows the screen it was made over: nothing of
        // it is known to be black. Contexts open on it keep it up to date too.
        saverSurface_ = saver->surface;
        black_.emplace(saver->surface->size());
        if (Window* window = WindowManager::instance().find(WindowHandle{saver->window})) retargetContexts(*window);
    }
    // A dialog over the black picture is something to see.
    saverAlone_ = layers.size() == 1;
    drawn();
}

void SunkPictureWatch::ticked(Backend& backend) {
    if (!shownBlack_ || told_) return;
    told_ = true;
    backend.saverPictureSunk();
}

}  // namespace platform
