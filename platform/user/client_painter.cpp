/*
 * Opens a window's draw target for one painting and, on destruction, reports the whole clip as
 * changed, however little was drawn.
 */
#include "platform/user/client_painter.h"

#include "platform/user/dialog_fonts.h"

namespace platform {

ClientPainter::ClientPainter(Window* window) {
    if (window == nullptr) return;
    target_ = WindowManager::instance().drawTargetOf(*window);
    if (target_.surface == nullptr) return;
    // Screen position less the surface's own offset gives surface pixels.
    client_ = WindowManager::instance().clientBounds(*window).offset(-target_.screenOffset.x, -target_.screenOffset.y);
    canvas_.emplace(look::Canvas(*target_.surface, target_.clip).scaled(DialogFonts::instance().lookUnit()));
}

ClientPainter::~ClientPainter() {
    if (canvas_) target_.reportDamage(target_.clip);
}

}  // namespace platform
