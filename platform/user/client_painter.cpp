#include "platform/user/client_painter.h"

#include "platform/gdi/compositor.h"
#include "platform/user/dialog_fonts.h"

namespace platform {

ClientPainter::ClientPainter(HWND hwnd) {
    WindowManager& manager = WindowManager::instance();
    Window* window = manager.find(hwnd);
    Window* top = manager.topLevelOf(hwnd);
    if (window == nullptr || top == nullptr || top->surface == nullptr) return;
    Rect clip = manager.clientBounds(*window);
    for (Window* parent = window->isChild() ? manager.find(window->parent) : nullptr; parent != nullptr;
         parent = parent->isChild() ? manager.find(parent->parent) : nullptr) {
        clip = clip.intersect(manager.clientBounds(*parent));
    }
    screenArea_ = clip;
    const int dx = -top->bounds.left;
    const int dy = -top->bounds.top;
    client_ = manager.clientBounds(*window).offset(dx, dy);
    canvas_.emplace(look::Canvas(*top->surface, clip.offset(dx, dy)).scaled(DialogFonts::instance().lookUnit()));
}

ClientPainter::~ClientPainter() {
    if (canvas_) Compositor::instance().invalidate(screenArea_);
}

}  // namespace platform
