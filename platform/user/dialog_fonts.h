// The fonts of dialogs and captions: 8-point "MS Sans Serif" at the screen's
// resolution, found once and kept for the run.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/backend/geometry.h"
#include "platform/gdi/font.h"
#include "platform/gdi/font_memory.h"

namespace platform {

// The Debian package that holds the dialogs' intended font.
inline constexpr const char* fontPackage = "fonts-liberation2";

class DialogFonts {
  public:
    static DialogFonts& instance();
    // Whether dialogs will have their normal font; false: error() says why.
    // When the font an earlier run found is still there as it was, that is
    // the answer, and the font is opened when a dialog first needs it.
    bool available();
    // nullptr when no font could be found; error() says why.
    const Font* normal();
    const Font* bold();
    const std::string& error() const { return error_; }
    // The dialog base units: the average character width and the height.
    Size baseUnits();
    // The look's pixel at the screen's resolution (look::lookUnit).
    int lookUnit();

  private:
    // The normal font, which every dialog and the saver's check need first;
    // the bold one is opened when it is first asked for.
    void open();
    // Says once a run that a stand-in is used, when `face` is one.
    void sayWhenStandIn(const FontFace& face);
    bool opened_ = false;
    bool boldOpened_ = false;
    bool standInSaid_ = false;
    std::unique_ptr<Font> normal_;
    std::unique_ptr<Font> bold_;
    // What an earlier run found, until the font is opened.
    std::optional<RememberedFace> remembered_;
    std::string error_;
};

}  // namespace platform
