// Classes and windows: creation, destruction, visibility, state and geometry.
#include <string>

#include "platform/api/user.h"
#include "platform/kernel/far_memory.h"
#include "platform/runtime/api_call.h"
#include "platform/runtime/session.h"
#include "platform/user/activation.h"
#include "platform/user/compositor.h"
#include "platform/user/input_router.h"
#include "platform/user/message_queue.h"
#include "platform/user/painting.h"
#include "platform/user/timers.h"
#include "platform/user/window_contexts.h"
#include "platform/user/window_frame.h"
#include "platform/user/window_manager.h"
#include "platform/user/window_operations.h"

using platform::ApiCall;
using platform::traceText;
using platform::Window;
using platform::WindowHandle;
using platform::WindowManager;

namespace platform {

namespace {

// Whether showing a window makes it the active one (SW_SHOWNA does not).
enum class OnShow { Activate, LeaveActivation };

// Shows a hidden window: it is raised, painted, and (unless asked not to)
// activated; the window under the pointer is told to set its cursor.
void showWindow(Window& window, OnShow onShow) {
    // The window's procedure may destroy the window while it handles WM_SHOWWINDOW. The handle is
    // copied first and looked up again afterwards; the reference must not be used after the
    // message.
    const WindowHandle hwnd = window.handle;
    // Set before the message goes out, so the procedure already finds its window visible.
    window.style |= WS_VISIBLE;
    sendMessage(window, WM_SHOWWINDOW, TRUE, 0);
    Window* shown = WindowManager::instance().find(hwnd);
    if (shown == nullptr) return;
    invalidateWindow(hwnd);
    Compositor::instance().invalidate(shown->bounds);
    if (!shown->isChild()) {
        // A window activated while hidden (a dialog that sets the focus in
        // WM_INITDIALOG) is shown with the active caption it already has.
        paintFrame(*shown, frameStateOf(Activation::instance().active() == hwnd));
        // Raised before the backend is told and before activation, so both come after the window
        // has its place in the stacking order.
        WindowManager::instance().raise(*shown);
        Session::backend().windowShown(WindowManager::instance().layerOf(*shown));
        if (onShow == OnShow::Activate) Activation::instance().activate(*shown);
    }
    InputRouter::instance().refreshCursor();
}

void hideWindow(Window& window) {
    const WindowHandle hwnd = window.handle;
    window.style &= ~WS_VISIBLE;
    sendMessage(window, WM_SHOWWINDOW, FALSE, 0);
    Window* hidden = WindowManager::instance().find(hwnd);
    if (hidden == nullptr) return;
    // The bounds are read after the message, from the window found again, so a move made by the
    // procedure is taken into account.
    Compositor::instance().invalidate(hidden->bounds);
    if (!hidden->isChild()) Session::backend().windowHidden(hwnd.raw());
    Activation::instance().windowLeaving(hwnd);
}

}  // namespace

void destroyWindow(WindowHandle hwnd) {
    // A handle whose window is gone is simply ignored, so callers can destroy from a list of
    // handles while procedures destroy some of them too.
    if (Window* window = WindowManager::instance().find(hwnd)) destroyWindow(*window);
}

void destroyWindow(Window& window) {
    WindowManager& manager = WindowManager::instance();
    const WindowHandle hwnd = window.handle;
    if (window.destroying) return;
    // Marks the window before the first message. If its procedure calls DestroyWindow again, that
    // call returns at the test above and the outer one finishes the work. childrenOf leaves out
    // marked windows as well.
    window.destroying = true;
    // Owned windows go first, as on the classic platform.
    for (Window* top : manager.visibleTopLevels()) {
        if (top->owner == hwnd) destroyWindow(top->handle);
    }
    if (window.visible()) hideWindow(window);
    // hideWindow has done this for a visible window; for one that was already hidden this is the
    // call that counts.
    Activation::instance().windowLeaving(hwnd);
    sendMessage(hwnd, WM_DESTROY, 0, 0);
    // childrenOf returns a copy, which the loop needs because each destroyed child removes itself
    // from the parent's own list. Children go between the two messages: they still exist during
    // WM_DESTROY and are gone by WM_NCDESTROY.
    for (WindowHandle child : manager.childrenOf(window)) destroyWindow(child);
    sendMessage(hwnd, WM_NCDESTROY, 0, 0);
    // Stopped after the last message, so timers started while handling WM_DESTROY or WM_NCDESTROY
    // go too.
    Timers::instance().stopAll(hwnd);
    reclaimContexts(window);
    // This frees the Window, so it has to come last: the steps above still use the reference.
    manager.remove(window);
}

WindowHandle createWindow(DWORD exStyle, const char* className, const char* windowName, DWORD style, INT x, INT y,
                          INT width, INT height, WindowHandle parent, WORD childId, ModuleHandle instance,
                          LPVOID param) {
    WindowManager& manager = WindowManager::instance();
    // A class name given as a number instead of a string finds no class, and creation fails.
    const WindowClass* windowClass =
        className != nullptr && !IS_INTRESOURCE(className) ? manager.findClass(className) : nullptr;
    Window* parentWindow = manager.find(parent);
    const bool child = (style & WS_CHILD) != 0;
    if (windowClass == nullptr || (child && parentWindow == nullptr)) return WindowHandle{};

    Window prototype;
    prototype.windowClass = windowClass;
    prototype.proc = windowClass->proc;
    prototype.platformProc = windowClass->platformProc;
    // The window is made hidden whatever the caller asked for. WS_VISIBLE is acted on only after
    // WM_CREATE has succeeded, so a refused window never shows.
    prototype.style = style & ~WS_VISIBLE;
    prototype.exStyle = exStyle;
    Rect origin = child ? manager.clientBounds(*parentWindow) : Rect{};
    // A child's position counts from its parent's client area, but bounds are screen pixels: with
    // that area starting at (103, 142), a child at (10, 20) starts at (113, 162). Negative sizes
    // become 0.
    prototype.bounds =
        Rect::fromSize({origin.left + x, origin.top + y}, {width > 0 ? width : 0, height > 0 ? height : 0});
    // The one handle passed in means two things: for a child it is the parent, for a top-level
    // window the owner. The other field stays empty.
    prototype.parent = child ? parent : WindowHandle{};
    prototype.owner = child ? WindowHandle{} : parent;
    prototype.instance = instance;
    prototype.id = child ? childId : 0;
    Window* window = manager.add(std::move(prototype));
    if (window == nullptr) return WindowHandle{};
    // From here on the handle is what counts, since the creation messages may destroy the window
    // and leave the pointer stale.
    const WindowHandle hwnd = window->handle;

    if (!child) {
        // A new top-level window starts out showing the screen beneath it;
        // a window that never erases its background goes on showing it.
        Backend& backend = Session::backend();
        Compositor::instance().present();
        // The surface exists before WM_NCCREATE and WM_CREATE are sent, because drawTargetOf has
        // nothing to offer a procedure that draws while the top-level window has no surface.
        window->surface = backend.createSurface({window->bounds.width(), window->bounds.height()});
        backend.captureScreen(*window->surface, window->bounds);
    }

    // The fields follow the order of CREATESTRUCT, with height before width and y before x. The
    // child's id stands in the menu's place.
    FarRecord<CREATESTRUCT> create(CREATESTRUCT{param, instance.raw(), childId, parent.raw(), height, width, y, x,
                                                static_cast<LONG>(style), windowName, className, exStyle});
    // A 0 from WM_NCCREATE or a -1 from WM_CREATE refuses the window. The tests run in order, so
    // after a refused WM_NCCREATE no WM_CREATE is sent.
    if (!create.valid() || sendMessage(hwnd, WM_NCCREATE, 0, create.param()) == 0 ||
        sendMessage(hwnd, WM_CREATE, 0, create.param()) == -1) {
        // Destroyed by handle, as the procedure may have destroyed the window itself before
        // refusing.
        destroyWindow(hwnd);
        return WindowHandle{};
    }
    window = manager.find(hwnd);
    // The caller's style is tested, not the window's, from which WS_VISIBLE was taken out.
    if (window != nullptr && (style & WS_VISIBLE) != 0) {
        if (!child || manager.find(parent)->visible()) {
            showWindow(*window, OnShow::Activate);
        } else {
            window->style |= WS_VISIBLE;  // shown with its parent
        }
    }
    // Showing the window runs its procedure too, so the handle is given out only if the window
    // still exists.
    return manager.find(hwnd) != nullptr ? hwnd : WindowHandle{};
}

bool showWindow(WindowHandle hwnd, INT command) {
    Window* window = WindowManager::instance().find(hwnd);
    if (window == nullptr) return false;
    const bool wasVisible = window->visible();
    // Only a change of visibility does anything: showing a visible window neither raises nor
    // activates it, and hiding a hidden one sends no message.
    if (command == SW_HIDE) {
        if (wasVisible) hideWindow(*window);
    } else if (!wasVisible) {
        showWindow(*window, command != SW_SHOWNA ? OnShow::Activate : OnShow::LeaveActivation);
    }
    return wasVisible;
}

bool enableWindow(WindowHandle hwnd, bool enable) {
    Window* window = WindowManager::instance().find(hwnd);
    if (window == nullptr) return false;
    const bool wasDisabled = !window->enabled();
    // True exactly when the state changes: enabling a disabled window or disabling an enabled one.
    // Otherwise no WM_ENABLE is sent.
    if (enable == wasDisabled) {
        if (enable) {
            window->style &= ~WS_DISABLED;
        } else {
            window->style |= WS_DISABLED;
            // A disabled window must not keep the focus, so it goes to no window.
            if (Activation::instance().focus() == hwnd) Activation::instance().setFocus(WindowHandle{});
        }
        sendMessage(*window, WM_ENABLE, enable ? TRUE : FALSE, 0);
        // Disabled windows look different: grey text, no focus.
        invalidateWindow(hwnd);
    }
    return wasDisabled;
}

WindowHandle focusWindow(Window& window) {
    const WindowHandle hwnd = window.handle;
    Window* top = WindowManager::instance().topLevelOf(window);
    if (top == nullptr) return WindowHandle{};
    // Activation comes first so that the focus set on the next line is the final one. A top-level
    // window that is already active is left alone.
    if (top->handle != Activation::instance().active()) Activation::instance().activate(*top);
    return Activation::instance().setFocus(hwnd);
}

void moveWindow(Window& moved, INT x, INT y, INT width, INT height) {
    WindowManager& manager = WindowManager::instance();
    Window* window = &moved;
    Rect origin = window->isChild() ? manager.clientBounds(*manager.find(window->parent)) : Rect{};
    const Rect old = window->bounds;
    const Size size{width > 0 ? width : 0, height > 0 ? height : 0};
    // shift takes distances, not positions. With the parent's client area at 103, x = 10 and an
    // old left edge of 93, dx is 103 + 10 - 93 = 20, and the children move by 20 as well. The new
    // size then changes this window alone.
    manager.shift(*window, origin.left + x - old.left, origin.top + y - old.top);
    window->bounds.right = window->bounds.left + size.width;
    window->bounds.bottom = window->bounds.top + size.height;
    // A move without a change of size keeps the surface and its pixels.
    if (!window->isChild() && !(Size{old.width(), old.height()} == size)) {
        window->surface = Session::backend().createSurface(size);
    }
    // Must follow the new bounds and surface, from which the contexts' targets are worked out.
    // Moving a child also goes through its top-level window, whose open contexts are all brought
    // up to date.
    if (Window* top = manager.topLevelOf(*window)) retargetContexts(*top);
    if (window->visible()) {
        // Both places are reported: the old one to uncover what lay beneath, the new one to show
        // the window.
        Compositor::instance().invalidate(old);
        Compositor::instance().invalidate(window->bounds);
        invalidateWindow(window->handle);
        if (!window->isChild()) paintFrame(*window, window->frameState);
    }
    // Hidden windows get the message too. It carries x and y as passed in, which for a child are
    // the parent's client pixels.
    sendMessage(*window, WM_MOVE, 0, MAKELPARAM(x, y));
}

}  // namespace platform

BOOL RegisterClass(const WNDCLASS* wndClass) {
    ApiCall call("RegisterClass", "{0x%04X, %s}", wndClass != nullptr ? wndClass->style : 0,
                 traceText(wndClass != nullptr ? wndClass->lpszClassName : nullptr).c_str());
    BOOL registered = FALSE;
    // A class needs a name given as text and a procedure; without either nothing is registered and
    // the result is FALSE.
    if (!call.failureInjected() && wndClass != nullptr && wndClass->lpszClassName != nullptr &&
        !IS_INTRESOURCE(wndClass->lpszClassName) && wndClass->lpfnWndProc != nullptr) {
        // platformProc is left out and stays null, which marks this as one of the program's
        // classes. The name is copied into a string, so the caller's buffer need not outlive the
        // call.
        platform::WindowClass added{wndClass->lpszClassName,
                                    wndClass->style,
                                    wndClass->lpfnWndProc,
                                    platform::ModuleHandle{wndClass->hInstance},
                                    platform::IconHandle{wndClass->hIcon},
                                    platform::CursorHandle{wndClass->hCursor},
                                    platform::BrushHandle{wndClass->hbrBackground}};
        // Names are compared without regard to case, so a second class whose name differs only in
        // case is refused.
        registered = WindowManager::instance().addClass(std::move(added)) != nullptr;
    }
    return call.returns("%d", registered);
}

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, INT x, INT y, INT width,
                    INT height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    ApiCall call("CreateWindowEx", "0x%08X, %s, %s, 0x%08X, %d, %d, %d, %d, 0x%04X, 0x%04X, 0x%04X", exStyle,
                 traceText(className).c_str(), traceText(windowName).c_str(), style, x, y, width, height, parent, menu,
                 instance);
    // An injected failure returns 0 before anything is made, so no creation message is sent. The
    // menu argument is passed on as the child's id.
    const WindowHandle hwnd =
        call.failureInjected()
            ? WindowHandle{}
            : platform::createWindow(exStyle, className, windowName, style, x, y, width, height, WindowHandle{parent},
                                     menu, platform::ModuleHandle{instance}, param);
    return call.returns("0x%04X", hwnd.raw());
}

BOOL DestroyWindow(HWND hwnd) {
    ApiCall call("DestroyWindow", "0x%04X", hwnd);
    Window* window = WindowManager::instance().find(WindowHandle{hwnd});
    if (window == nullptr) return call.returns("%d", static_cast<BOOL>(FALSE));
    // Does nothing for a window whose destruction is already under way; the result is TRUE all the
    // same.
    platform::destroyWindow(*window);
    return call.returns("%d", static_cast<BOOL>(TRUE));
}

BOOL IsWindow(HWND hwnd) {
    ApiCall call("IsWindow", "0x%04X", hwnd);
    // A window being destroyed still counts until it leaves the table, so its procedure gets TRUE
    // during WM_DESTROY.
    return call.returns("%d", static_cast<BOOL>(WindowManager::instance().find(WindowHandle{hwnd}) != nullptr));
}

LONG GetWindowLong(HWND hwnd, INT index) {
    ApiCall call("GetWindowLong", "0x%04X, %d", hwnd, index);
    Window* window = WindowManager::instance().find(WindowHandle{hwnd});
    // Stays 0 for a missing window and for an index other than the two below.
    LONG value = 0;
    if (window != nullptr && index == GWL_STYLE) value = static_cast<LONG>(window->style);
    if (window != nullptr && index == GWL_EXSTYLE) value = static_cast<LONG>(window->exStyle);
    return call.returns("0x%08X", value);
}

WORD GetWindowWord(HWND hwnd, INT index) {
    ApiCall call("GetWindowWord", "0x%04X, %d", hwnd, index);
    Window* window = WindowManager::instance().find(WindowHandle{hwnd});
    WORD value = 0;
    if (window != nullptr) {
        if (index == GWW_HINSTANCE) value = window->instance.raw();
        // A top-level window has no parent, so its owner is reported in that place.
        if (index == GWW_HWNDPARENT) value = (window->isChild() ? window->parent : window->owner).raw();
        if (index == GWW_ID) value = window->id;
    }
    return call.returns("0x%04X", value);
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
    ApiCall call("GetWindowRect", "0x%04X, rect", hwnd);
    Window* window = WindowManager::instance().find(WindowHandle{hwnd});
    // On failure the caller's rectangle is left as it was.
    if (window == nullptr || rect == nullptr) return call.returns("%d", static_cast<BOOL>(FALSE));
    *rect = RECT{static_cast<INT>(window->bounds.left), static_cast<INT>(window->bounds.top),
                 static_cast<INT>(window->bounds.right), static_cast<INT>(window->bounds.bottom)};
    return call.returns("%d", static_cast<BOOL>(TRUE));
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
    ApiCall call("GetClientRect", "0x%04X, rect", hwnd);
    Window* window = WindowManager::instance().find(WindowHandle{hwnd});
    if (window == nullptr || rect == nullptr) return call.returns("%d", static_cast<BOOL>(FALSE));
    // Only the size is used, as client coordinates start at (0, 0): a window 200 wide with 4-pixel
    // insets left and right gives a right edge of 192.
    platform::Rect client = WindowManager::instance().clientBounds(*window);
    *rect = RECT{0, 0, static_cast<INT>(client.width()), static_cast<INT>(client.height())};
    return call.returns("%d", static_cast<BOOL>(TRUE));
}

BOOL ShowWindow(HWND hwnd, INT command) {
    ApiCall call("ShowWindow", "0x%04X, %d", hwnd, command);
    return call.returns("%d", static_cast<BOOL>(platform::showWindow(WindowHandle{hwnd}, command)));
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    ApiCall call("EnableWindow", "0x%04X, %d", hwnd, enable);
    return call.returns("%d", static_cast<BOOL>(platform::enableWindow(WindowHandle{hwnd}, enable != 0)));
}

BOOL IsWindowEnabled(HWND hwnd) {
    ApiCall call("IsWindowEnabled", "0x%04X", hwnd);
    Window* window = WindowManager::instance().find(WindowHandle{hwnd});
    return call.returns("%d", static_cast<BOOL>(window != nullptr && window->enabled()));
}

HWND GetActiveWindow(void) {
    ApiCall call("GetActiveWindow", "%s", "");
    return call.returns("0x%04X", platform::Activation::instance().active().raw());
}

HWND SetFocus(HWND hwnd) {
    ApiCall call("SetFocus", "0x%04X", hwnd);
    const WindowHandle target{hwnd};
    // A handle of 0 takes the focus away from every window. It bypasses focusWindow, since there
    // is no top-level window to activate.
    if (target.none()) return call.returns("0x%04X", platform::Activation::instance().setFocus(target).raw());
    Window* window = WindowManager::instance().find(target);
    // An unknown handle leaves the focus where it is and returns 0.
    return call.returns("0x%04X", window != nullptr ? platform::focusWindow(*window).raw() : static_cast<HWND>(0));
}

HWND GetFocus(void) {
    ApiCall call("GetFocus", "%s", "");
    return call.returns("0x%04X", platform::Activation::instance().focus().raw());
}
