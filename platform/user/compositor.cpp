#include "platform/user/compositor.h"

#include "platform/user/layer_stacking.h"
#include "platform/user/sunk_picture_watch.h"

#include "platform/runtime/session.h"
#include "platform/user/window_manager.h"

namespace platform {

Compositor& Compositor::instance() {
    static Compositor compositor;
    return compositor;
}

void Compositor::invalidate(const Rect& area) {
    if (area.empty()) return;
    for (Rect& existing : changed_) {
        if (existing.containsRect(area)) return;
        if (!existing.intersect(area).empty()) {
            existing = existing.unite(area);
            return;
        }
    }
    if (changed_.size() < mostRectangles) {
        changed_.push_back(area);
        return;
    }
    Rect bounding = area;
    for (const Rect& existing : changed_) bounding = bounding.unite(existing);
    changed_.assign(1, bounding);
}

void Compositor::present() {
    if (changed_.empty()) return;
    std::vector<Layer> layers;
    for (Window* window : WindowManager::instance().visibleTopLevels()) {
        if (window->surface != nullptr) layers.push_back(WindowManager::instance().layerOf(*window));
    }
    Backend& backend = Session::backend();
    Rect screen = Rect::fromSize({}, backend.screenSize());
    std::vector<ScenePiece> visible;
    for (const Rect& area : changed_) {
        Rect onScreen = area.intersect(screen);
        if (!onScreen.empty()) visible.push_back(ScenePiece{onScreen, coveringLayer(layers, onScreen)});
    }
    changed_.clear();
    if (visible.empty()) return;
    backend.present(layers, visible);
    SunkPictureWatch::instance().presented(layers);
}

}  // namespace platform
