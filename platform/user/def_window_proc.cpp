// The default handling of window messages.
#include "platform/api/gdi.h"
#include "platform/api/user.h"
#include "platform/gdi/device_contexts.h"
#include "platform/kernel/text_functions.h"
#include "platform/runtime/api_call.h"
#include "platform/user/activation.h"
#include "platform/user/cursor_state.h"
#include "platform/user/keyboard.h"
#include "platform/user/message_queue.h"
#include "platform/user/painting.h"
#include "platform/user/window_manager.h"

namespace platform {

namespace {

Color brushColor(HBRUSH brush);

LRESULT eraseBackground(Window& window, HDC hdc) {
    HBRUSH brush = window.windowClass != nullptr ? window.windowClass->background : 0;
    if (brush == 0) return 0;
    RECT client;
    GetClientRect(window.handle, &client);
    DeviceContexts::instance().fill(hdc, Rect{client.left, client.top, client.right, client.bottom},
                                    brushColor(brush));
    return 1;
}

Color brushColor(HBRUSH brush) {
    switch (brush - stockObjectBase) {
        case WHITE_BRUSH: return 0xFFFFFF;
        case LTGRAY_BRUSH: return 0xC0C0C0;
        case GRAY_BRUSH: return 0x808080;
        case DKGRAY_BRUSH: return 0x404040;
        default: return 0x000000;
    }
}

LRESULT defaultWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* window = WindowManager::instance().find(hwnd);
    if (window == nullptr) return 0;
    switch (message) {
        case WM_NCCREATE: {
            const CREATESTRUCT* create = FarPointer<CREATESTRUCT>(lParam);
            if (create != nullptr && create->lpszName != nullptr && !IS_INTRESOURCE(create->lpszName)) {
                window->text = create->lpszName;
            }
            return 1;
        }
        case WM_CLOSE:
            DestroyWindow(hwnd);
            return 0;
        case WM_NCACTIVATE:
            return 1;
        case WM_ACTIVATE:
            if (wParam != WA_INACTIVE && !window->isChild()) Activation::instance().setFocus(hwnd);
            return 0;
        case WM_PAINT:
            paintByDefault(hwnd);
            return 0;
        case WM_ERASEBKGND:
            return eraseBackground(*window, static_cast<HDC>(wParam));
        case WM_SETCURSOR:
            // The class cursor, when the class has one; a class without one
            // leaves the cursor as the window procedure set it.
            if (window->windowClass != nullptr && window->windowClass->cursor != 0) {
                CursorState::instance().set(window->windowClass->cursor);
            }
            return 0;
        case WM_SYSKEYDOWN:
            if (wParam == VK_F4 && KeyState::instance().down(VK_MENU)) {
                Window* top = WindowManager::instance().topLevelOf(hwnd);
                if (top != nullptr) sendMessage(top->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
            }
            return 0;
        case WM_SYSCOMMAND:
            if (wParam == SC_CLOSE) sendMessage(hwnd, WM_CLOSE, 0, 0);
            return 0;
        case WM_SETTEXT: {
            const char* text = FarPointer<const char>(lParam);
            window->text = text != nullptr ? text : "";
            return 1;
        }
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(window->text.size());
        case WM_GETTEXT:
            return copyText(FarPointer<char>(lParam), wParam, window->text.c_str());
        default:
            return 0;
    }
}

}  // namespace

}  // namespace platform

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    platform::ApiCall call("DefWindowProc", "0x%04X, 0x%04X, 0x%04X, 0x%08X", hwnd, message, wParam,
                           static_cast<DWORD>(lParam));
    return call.returns("%d", platform::defaultWindowProc(hwnd, message, wParam, lParam));
}
