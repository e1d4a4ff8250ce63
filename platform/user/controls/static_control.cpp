// STATIC: left-aligned wrapped text, an icon, or a black rectangle.
#include <map>

#include "platform/api/dialogs.h"
#include "platform/api/user.h"
#include "platform/look/look_static.h"
#include "platform/user/client_painter.h"
#include "platform/user/controls/control_classes.h"
#include "platform/user/default_handling.h"
#include "platform/user/dialog_fonts.h"
#include "platform/user/icons.h"
#include "platform/user/metrics.h"
#include "platform/user/painting.h"
#include "platform/user/window_manager.h"

namespace platform {

namespace {

// The icon each SS_ICON control shows, keyed by window handle. Entries appear on first use through
// operator[] and go at WM_NCDESTROY, so a later window given the same handle does not inherit an
// icon.
std::map<WindowHandle, IconHandle>& icons() {
    static std::map<WindowHandle, IconHandle> shown;
    return shown;
}

void paintStatic(Window& window) {
    ClientPainter painter(&window);
    const Font* font = DialogFonts::instance().normal();
    if (painter.canvas() == nullptr) return;
    const look::Canvas& canvas = *painter.canvas();
    const look::Enablement enablement = window.enabled() ? look::Enablement::Enabled : look::Enablement::Disabled;
    // The low four bits select one type; flags such as SS_NOPREFIX lie above them. Style 0x83
    // gives 3, SS_ICON.
    switch (window.style & 0x0F) {
        case SS_ICON: {
            canvas.fill(painter.client(), look::dialogBackground);
            // Before any STM_SETICON the lookup adds a default handle. When no art comes back for
            // a handle, only the background is drawn.
            IconArt art = iconArt(icons()[window.handle]);
            if (art.rows != nullptr) {
                drawIcon(canvas.surface(), {painter.client().left, painter.client().top}, art, canvas.clip(),
                         canvas.unit());
            }
            break;
        }
        case SS_BLACKRECT: look::drawBlackRectangle(canvas, painter.client()); break;
        default:
            canvas.fill(painter.client(), look::dialogBackground);
            // Without a font the background is still filled, so old pixels do not stay behind.
            if (font != nullptr) {
                look::drawStaticText(
                    canvas, painter.client(), window.text, *font, enablement,
                    (window.style & SS_NOPREFIX) != 0 ? look::Prefix::Literal : look::Prefix::Mnemonics);
            }
            break;
    }
}

}  // namespace

LRESULT staticControlProc(Window& window, UINT message, WPARAM wParam, LPARAM lParam) {
    const WindowHandle hwnd = window.handle;
    switch (message) {
        case WM_PAINT:
            paintStatic(window);
            validateWindow(window);
            return 0;
        case STM_SETICON: {
            // Other kinds of static control keep their size and get no entry in the map.
            if ((window.style & 0x0F) != SS_ICON) return 0;
            // Copied before the next line overwrites the entry, because the message answers with
            // the icon shown until now.
            const IconHandle previous = icons()[hwnd];
            icons()[hwnd] = IconHandle{wParam};
            // An icon control takes the icon's size, whatever its template
            // says: 32 pixels, a whole multiple of that on a fine screen.
            const int side = systemMetric(SM_CXICON);
            // Right and bottom are left and top plus the side: left 10 with side 32 gives right
            // 42. The resize comes before the invalidation so that the new area is what gets
            // repainted.
            window.bounds.right = window.bounds.left + side;
            window.bounds.bottom = window.bounds.top + side;
            invalidateWindow(hwnd);
            return previous.raw();
        }
        case WM_NCDESTROY: icons().erase(hwnd); return 0;
        default: return defaultWindowProc(window, message, wParam, lParam);
    }
}

}  // namespace platform
