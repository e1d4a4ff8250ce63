// Stacks the visible top-level surfaces and hands the backend only the
// rectangles of the screen that changed since the last present, each with the
// layers that show there.
#pragma once

#include <vector>

#include "platform/backend/backend.h"
#include "platform/backend/geometry.h"
#include "platform/gdi/draw_target.h"
#include "platform/runtime/session.h"
#include "platform/user/sunk_picture_watch.h"

namespace platform {

class Compositor final : public DamageSink {
  public:
    // Asked for on every turn of the loop and every drawing call: an object
    // of static storage, so that asking costs no test of whether it was made.
    static Compositor& instance() { return instance_; }
    // Marks part of the screen (screen pixels) as changed by the windows
    // themselves: shown, hidden, moved, raised, framed anew, exposed. The
    // scene is stacked anew at the next present.
    void invalidate(const Rect& area);
    // What drawing changed inside the windows: the scene stays as it is.
    void damaged(const Rect& area, Point surfaceOnScreen) override;
    // Shows what changed, if anything did. While the backend showed drawing
    // as it was drawn at the last present (see Backend::showsDrawingAsDrawn),
    // the compositor wants no damage until the scene changes, and a present
    // only lets the watch of the sunk picture look; that much, once a tick, is inline.
    void present() {
        Backend& backend = Session::backend();
        if (!wantsDamage_ && !sceneStale_ && backend.showsDrawingAsDrawn()) {
            // What was drawn shows already; only the watch looks at it.
            SunkPictureWatch::instance().drawn();
            return;
        }
        presentChanges(backend);
    }

  private:
    void presentChanges(Backend& backend);
    static Compositor instance_;

    void addChanged(const Rect& area);

    // A few separate rectangles keep a tick's two columns apart; past that
    // they fold into one bounding rectangle.
    static constexpr size_t mostRectangles = 16;
    // Kept from one present to the next, so that a tick that only drew
    // allocates nothing and walks no windows.
    std::vector<Rect> changed_;
    std::vector<Layer> layers_;
    std::vector<ScenePiece> pieces_;
    // The windows changed since layers_ was stacked.
    bool sceneStale_ = true;
    // layers_ was stacked anew and the backend has not been given it yet.
    bool backendBehind_ = true;
};

}  // namespace platform
