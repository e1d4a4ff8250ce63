// How the saver's scene reaches its X window. While the saver's own surface
// is all the scene holds, that surface draws straight onto the window, so a
// tick costs the server one copy and one fill per column and a present has
// nothing left to copy. While a dialog or a box of the program lies over it,
// the surface draws into its pixmap again (filled from the window once) and
// each present composes the changed parts of every layer onto the window;
// when the last one goes, the window is brought up to date and drawing moves
// back onto it.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/x11/pixmap_surface.h"

namespace platform::x11 {

// The layer's surface as the X backend made it; null for any other kind.
PixmapSurface* pixmapOf(const Layer& layer);

class SaverPresenter {
  public:
    // `window` was mapped over the screen by the guardian before this
    // connection asked for its exposures, and, never erased, shows the screen
    // as it was; `gc` draws on it without exposure events.
    SaverPresenter(RequestBuffer& requests, ::Window window, uint16_t saverHandle, GC gc, unsigned long blackPixel);
    ~SaverPresenter();
    SaverPresenter(const SaverPresenter&) = delete;
    SaverPresenter& operator=(const SaverPresenter&) = delete;

    // Shows the scene where it changed.
    void present(const std::vector<Layer>& layers, const std::vector<ScenePiece>& changed);
    // The saver's surface while it, all the scene holds, draws straight on
    // the window, so that whatever it drew shows there already; else null.
    PixmapSurface* directSurface() const { return direct_; }
    // The server lost `area` of the window (one Expose event). True when the
    // scene must be presented there again, which the compositor does.
    [[nodiscard]] bool exposed(const std::vector<Layer>& layers, const Rect& area);
    // The window is about to go: drawing moves back into the saver's pixmap,
    // which keeps the picture. `layers` is the scene as last shown.
    void windowLeaving(const std::vector<Layer>& layers);
    uint16_t saverHandle() const { return saverHandle_; }

  private:
    void compose(const std::vector<Layer>& layers, const ScenePiece& piece);
    void fillBlack(const Rect& area);
    // The layer of the saver's own window that draws straight onto it.
    bool drawsDirect(const Layer& layer) const;

    RequestBuffer& requests_;
    ::Window window_;
    uint16_t saverHandle_;
    GC gc_;
    xcb_gcontext_t gcontext_;
    unsigned long blackPixel_;
    // The surface drawing on the window now; only compared with the scene's
    // surfaces, since the one it names may have gone with a resize.
    PixmapSurface* direct_ = nullptr;
    // Nothing was presented since the window was mapped.
    bool fresh_ = true;
};

// A capture of the screen still waiting must read it before a present
// changes it. Only the saver's own may wait on while the saver is all the
// scene holds (shown by `presenter`): its window shows those pixels, and it
// draws on them there.
void captureBeforePresent(const ScreenFormat& format, const std::vector<Layer>& layers,
                          const SaverPresenter* presenter);

}  // namespace platform::x11
