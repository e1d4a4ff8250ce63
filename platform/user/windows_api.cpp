// Classes and windows: creation, destruction, visibility, state and geometry.
#include <string>

#include "platform/api/user.h"
#include "platform/gdi/compositor.h"
#include "platform/gdi/device_contexts.h"
#include "platform/kernel/far_memory.h"
#include "platform/runtime/api_call.h"
#include "platform/runtime/session.h"
#include "platform/user/activation.h"
#include "platform/user/input_router.h"
#include "platform/user/message_queue.h"
#include "platform/user/painting.h"
#include "platform/user/timers.h"
#include "platform/user/window_manager.h"

using platform::ApiCall;
using platform::traceText;
using platform::Window;
using platform::WindowManager;

namespace platform {

namespace {

Layer layerOf(const Window& window) {
    return Layer{window.handle, window.bounds, window.surface.get(), window.topmost()};
}

// Shows a hidden window: it is raised, painted, and (unless asked not to)
// activated; the window under the pointer is told to set its cursor.
void showWindow(Window& window, bool activate) {
    HWND hwnd = window.handle;
    window.style |= WS_VISIBLE;
    sendMessage(hwnd, WM_SHOWWINDOW, TRUE, 0);
    Window* shown = WindowManager::instance().find(hwnd);
    if (shown == nullptr) return;
    invalidateWindow(hwnd);
    for (HWND child : WindowManager::instance().childrenOf(hwnd)) invalidateWindow(child);
    Compositor::instance().invalidate(shown->bounds);
    if (!shown->isChild()) {
        WindowManager::instance().raise(hwnd);
        Session::backend().windowShown(layerOf(*shown));
        if (activate) Activation::instance().activate(hwnd);
    }
    InputRouter::instance().refreshCursor();
}

void hideWindow(Window& window) {
    HWND hwnd = window.handle;
    window.style &= ~WS_VISIBLE;
    sendMessage(hwnd, WM_SHOWWINDOW, FALSE, 0);
    Window* hidden = WindowManager::instance().find(hwnd);
    if (hidden == nullptr) return;
    Compositor::instance().invalidate(hidden->bounds);
    if (!hidden->isChild()) Session::backend().windowHidden(hwnd);
    Activation::instance().windowLeaving(hwnd);
}

void destroyWindow(HWND hwnd) {
    WindowManager& manager = WindowManager::instance();
    Window* window = manager.find(hwnd);
    if (window == nullptr || window->destroying) return;
    window->destroying = true;
    // Owned windows go first, as on the classic platform.
    for (Window* top : manager.visibleTopLevels()) {
        if (top->owner == hwnd) destroyWindow(top->handle);
    }
    if (window->visible()) hideWindow(*window);
    Activation::instance().windowLeaving(hwnd);
    sendMessage(hwnd, WM_DESTROY, 0, 0);
    for (HWND child : manager.childrenOf(hwnd)) destroyWindow(child);
    sendMessage(hwnd, WM_NCDESTROY, 0, 0);
    Timers::instance().stopAll(hwnd);
    DeviceContexts::instance().releaseAll(hwnd);
    manager.remove(hwnd);
}

}  // namespace

}  // namespace platform

BOOL RegisterClass(const WNDCLASS* wndClass) {
    ApiCall call("RegisterClass", "{0x%04X, %s}", wndClass != nullptr ? wndClass->style : 0,
                 traceText(wndClass != nullptr ? wndClass->lpszClassName : nullptr).c_str());
    BOOL registered = FALSE;
    if (!call.failureInjected() && wndClass != nullptr && wndClass->lpszClassName != nullptr &&
        !IS_INTRESOURCE(wndClass->lpszClassName) && wndClass->lpfnWndProc != nullptr) {
        platform::WindowClass added{wndClass->lpszClassName, wndClass->style, wndClass->lpfnWndProc,
                                    wndClass->hInstance,     wndClass->hIcon, wndClass->hCursor,
                                    wndClass->hbrBackground};
        registered = WindowManager::instance().addClass(std::move(added)) != nullptr;
    }
    return call.returns("%d", registered);
}

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, INT x, INT y,
                    INT width, INT height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    ApiCall call("CreateWindowEx", "0x%08X, %s, %s, 0x%08X, %d, %d, %d, %d, 0x%04X, 0x%04X, 0x%04X",
                 exStyle, traceText(className).c_str(), traceText(windowName).c_str(), style, x, y,
                 width, height, parent, menu, instance);
    WindowManager& manager = WindowManager::instance();
    const platform::WindowClass* windowClass =
        className != nullptr && !IS_INTRESOURCE(className) ? manager.findClass(className) : nullptr;
    Window* parentWindow = manager.find(parent);
    const bool child = (style & WS_CHILD) != 0;
    if (call.failureInjected() || windowClass == nullptr || (child && parentWindow == nullptr)) {
        return call.returns("0x%04X", static_cast<HWND>(0));
    }

    Window prototype;
    prototype.windowClass = windowClass;
    prototype.proc = windowClass->proc;
    prototype.style = style & ~WS_VISIBLE;
    prototype.exStyle = exStyle;
    platform::Rect origin = child ? manager.clientBounds(*parentWindow) : platform::Rect{};
    prototype.bounds = platform::Rect::fromSize({origin.left + x, origin.top + y},
                                                {width > 0 ? width : 0, height > 0 ? height : 0});
    prototype.parent = child ? parent : 0;
    prototype.owner = child ? 0 : parent;
    prototype.instance = instance;
    prototype.id = child ? menu : 0;
    Window* window = manager.add(std::move(prototype));
    if (window == nullptr) return call.returns("0x%04X", static_cast<HWND>(0));
    const HWND hwnd = window->handle;

    if (!child) {
        // A new top-level window starts out showing the screen beneath it;
        // a window that never erases its background goes on showing it.
        platform::Backend& backend = platform::Session::backend();
        platform::Compositor::instance().present();
        window->surface = backend.createSurface({window->bounds.width(), window->bounds.height()});
        backend.captureScreen(*window->surface, window->bounds);
    }

    platform::FarRecord<CREATESTRUCT> create(CREATESTRUCT{param, instance, menu, parent, height, width, y, x,
                                                          static_cast<LONG>(style), windowName, className,
                                                          exStyle});
    if (!create.valid() || platform::sendMessage(hwnd, WM_NCCREATE, 0, create.param()) == 0 ||
        platform::sendMessage(hwnd, WM_CREATE, 0, create.param()) == -1) {
        platform::destroyWindow(hwnd);
        return call.returns("0x%04X", static_cast<HWND>(0));
    }
    window = manager.find(hwnd);
    if (window != nullptr && (style & WS_VISIBLE) != 0) platform::showWindow(*window, true);
    return call.returns("0x%04X", manager.find(hwnd) != nullptr ? hwnd : static_cast<HWND>(0));
}

BOOL DestroyWindow(HWND hwnd) {
    ApiCall call("DestroyWindow", "0x%04X", hwnd);
    if (WindowManager::instance().find(hwnd) == nullptr) return call.returns("%d", static_cast<BOOL>(FALSE));
    platform::destroyWindow(hwnd);
    return call.returns("%d", static_cast<BOOL>(TRUE));
}

BOOL IsWindow(HWND hwnd) {
    ApiCall call("IsWindow", "0x%04X", hwnd);
    return call.returns("%d", static_cast<BOOL>(WindowManager::instance().find(hwnd) != nullptr));
}

LONG GetWindowLong(HWND hwnd, INT index) {
    ApiCall call("GetWindowLong", "0x%04X, %d", hwnd, index);
    Window* window = WindowManager::instance().find(hwnd);
    LONG value = 0;
    if (window != nullptr && index == GWL_STYLE) value = static_cast<LONG>(window->style);
    if (window != nullptr && index == GWL_EXSTYLE) value = static_cast<LONG>(window->exStyle);
    return call.returns("0x%08X", value);
}

WORD GetWindowWord(HWND hwnd, INT index) {
    ApiCall call("GetWindowWord", "0x%04X, %d", hwnd, index);
    Window* window = WindowManager::instance().find(hwnd);
    WORD value = 0;
    if (window != nullptr) {
        if (index == GWW_HINSTANCE) value = window->instance;
        if (index == GWW_HWNDPARENT) value = window->isChild() ? window->parent : window->owner;
        if (index == GWW_ID) value = window->id;
    }
    return call.returns("0x%04X", value);
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
    ApiCall call("GetWindowRect", "0x%04X, rect", hwnd);
    Window* window = WindowManager::instance().find(hwnd);
    if (window == nullptr || rect == nullptr) return call.returns("%d", static_cast<BOOL>(FALSE));
    *rect = RECT{static_cast<INT>(window->bounds.left), static_cast<INT>(window->bounds.top),
                 static_cast<INT>(window->bounds.right), static_cast<INT>(window->bounds.bottom)};
    return call.returns("%d", static_cast<BOOL>(TRUE));
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
    ApiCall call("GetClientRect", "0x%04X, rect", hwnd);
    Window* window = WindowManager::instance().find(hwnd);
    if (window == nullptr || rect == nullptr) return call.returns("%d", static_cast<BOOL>(FALSE));
    platform::Rect client = WindowManager::instance().clientBounds(*window);
    *rect = RECT{0, 0, static_cast<INT>(client.width()), static_cast<INT>(client.height())};
    return call.returns("%d", static_cast<BOOL>(TRUE));
}

BOOL ShowWindow(HWND hwnd, INT command) {
    ApiCall call("ShowWindow", "0x%04X, %d", hwnd, command);
    Window* window = WindowManager::instance().find(hwnd);
    if (window == nullptr) return call.returns("%d", static_cast<BOOL>(FALSE));
    const BOOL wasVisible = window->visible() ? TRUE : FALSE;
    if (command == SW_HIDE) {
        if (wasVisible) platform::hideWindow(*window);
    } else if (!wasVisible) {
        platform::showWindow(*window, command != SW_SHOWNA);
    }
    return call.returns("%d", wasVisible);
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    ApiCall call("EnableWindow", "0x%04X, %d", hwnd, enable);
    Window* window = WindowManager::instance().find(hwnd);
    if (window == nullptr) return call.returns("%d", static_cast<BOOL>(FALSE));
    const BOOL wasDisabled = window->enabled() ? FALSE : TRUE;
    if ((enable != 0) == (wasDisabled == TRUE)) {
        if (enable != 0) {
            window->style &= ~WS_DISABLED;
        } else {
            window->style |= WS_DISABLED;
            if (platform::Activation::instance().focus() == hwnd) platform::Activation::instance().setFocus(0);
        }
        platform::sendMessage(hwnd, WM_ENABLE, enable != 0 ? TRUE : FALSE, 0);
    }
    return call.returns("%d", wasDisabled);
}

BOOL IsWindowEnabled(HWND hwnd) {
    ApiCall call("IsWindowEnabled", "0x%04X", hwnd);
    Window* window = WindowManager::instance().find(hwnd);
    return call.returns("%d", static_cast<BOOL>(window != nullptr && window->enabled()));
}

HWND GetActiveWindow(void) {
    ApiCall call("GetActiveWindow", "%s", "");
    return call.returns("0x%04X", platform::Activation::instance().active());
}

HWND SetFocus(HWND hwnd) {
    ApiCall call("SetFocus", "0x%04X", hwnd);
    if (hwnd != 0) {
        // Focusing a window of an inactive top-level window activates it first.
        Window* top = WindowManager::instance().topLevelOf(hwnd);
        if (top == nullptr) return call.returns("0x%04X", static_cast<HWND>(0));
        if (top->handle != platform::Activation::instance().active()) {
            platform::Activation::instance().activate(top->handle);
        }
    }
    return call.returns("0x%04X", platform::Activation::instance().setFocus(hwnd));
}

HWND GetFocus(void) {
    ApiCall call("GetFocus", "%s", "");
    return call.returns("0x%04X", platform::Activation::instance().focus());
}
