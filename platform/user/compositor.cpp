/*
 * Collects the changed rectangles of the screen and turns them into one present. Window changes
 * come through invalidate, which also marks the layer stack stale; drawing comes through damaged,
 * which leaves the stack alone. presentChanges restacks only when the stack is stale, cuts the
 * changes to the screen and pairs each with what coveringLayer gives for it before the backend
 * gets them.
 */
#include "platform/user/compositor.h"

#include "platform/user/layer_stacking.h"
#include "platform/user/sunk_picture_watch.h"

#include "platform/runtime/session.h"
#include "platform/user/window_manager.h"

namespace platform {

// Made when the program is compiled: nothing runs before it exists.
constinit Compositor Compositor::instance_;

void Compositor::invalidate(const Rect& area) {
    if (area.empty()) return;
    sceneStale_ = true;
    addChanged(area);
}

void Compositor::damaged(const Rect& area, Point surfaceOnScreen) {
    addChanged(area.offset(surfaceOnScreen.x, surfaceOnScreen.y));
}

// An area joins the first rectangle it overlaps, so two stored ones may come to overlap; at the
// limit, a separate 17th area folds all into one.
void Compositor::addChanged(const Rect& area) {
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

void Compositor::presentChanges(Backend& backend) {
    // What was drawn while it showed as drawn is on the display already.
    wantsDamage_ = true;
    if (changed_.empty()) return;
    WindowManager& manager = WindowManager::instance();
    if (sceneStale_) {
        layers_.clear();
        for (Window* window : manager.visibleTopLevels()) {
            if (window->surface != nullptr) layers_.push_back(manager.layerOf(*window));
        }
        sceneStale_ = false;
        backendBehind_ = true;
    }
    const Rect screen = Rect::fromSize({}, backend.screenSize());
    pieces_.clear();
    for (const Rect& area : changed_) {
        const Rect onScreen = area.intersect(screen);
        if (!onScreen.empty()) pieces_.push_back(ScenePiece{onScreen, coveringLayer(layers_, onScreen)});
    }
    changed_.clear();
    // backendBehind_ stays set here, so layers restacked for changes that all lay off the screen
    // still go out with the next full present.
    if (pieces_.empty()) return;
    if (backendBehind_) {
        backend.present(layers_, pieces_);
        backendBehind_ = false;
    } else {
        backend.presentChanges(layers_, pieces_);
    }
    SunkPictureWatch::instance().presented(layers_);
    wantsDamage_ = !backend.showsDrawingAsDrawn();
}

}  // namespace platform
