#include "platform/user/foreign_window.h"

#include "platform/api/user.h"
#include "platform/look/look_canvas.h"
#include "platform/look/look_colors.h"
#include "platform/user/activation.h"
#include "platform/user/compositor.h"
#include "platform/user/window_frame.h"
#include "platform/user/window_manager.h"

namespace platform {

namespace {

constexpr const char* foreignClassName = "#foreign";

// The other program paints its own window; where the platform stands in for
// it, the client area is plain white. It does not act on the program's
// messages (no WM_CLOSE destroys it, no system command reaches it): the
// caption follows activation and the client area is repainted when asked.
LRESULT foreignWindowProc(Window& window, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_NCACTIVATE: paintFrame(window, frameStateOf(wParam)); return 1;
        case WM_PAINT:
            if (window.surface != nullptr) {
                look::Canvas canvas(*window.surface);
                Rect client =
                    frameInsets(window).client(Rect::fromSize({}, {window.bounds.width(), window.bounds.height()}));
                canvas.fill(client, look::white);
                Compositor::instance().invalidate(window.bounds);
            }
            window.needsPaint = window.needsErase = false;
            return 0;
        default: return 0;
    }
}

}  // namespace

void adoptForeignWindow(Backend& backend) {
    std::optional<ForeignWindow> reported = backend.activeForeignWindow();
    if (!reported) return;
    WindowManager& manager = WindowManager::instance();
    const WindowClass* windowClass = manager.findClass(foreignClassName);
    if (windowClass == nullptr)
        windowClass = manager.addClass(WindowClass{foreignClassName, 0, nullptr, {}, {}, {}, {}, foreignWindowProc});
    Window prototype;
    prototype.windowClass = windowClass;
    prototype.platformProc = foreignWindowProc;
    prototype.style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
    prototype.bounds = reported->bounds;
    // Where the display knows the client area, the platform's frame goes
    // round it, so that the client area is where the other program has it.
    if (reported->client) prototype.bounds = frameInsets(prototype).outside(*reported->client);
    prototype.text = reported->caption;
    prototype.foreign = true;
    prototype.foreignDisplayId = reported->displayId;
    Window* window = manager.add(std::move(prototype));
    if (window == nullptr) return;
    if (reported->drawing == ForeignWindow::Drawing::ByPlatform) {
        window->surface = backend.createSurface({window->bounds.width(), window->bounds.height()});
        paintFrame(*window, look::ActiveState::Active);
        foreignWindowProc(*window, WM_PAINT, 0, 0);
    }
    Activation::instance().adoptForeign(window->handle);
}

}  // namespace platform
