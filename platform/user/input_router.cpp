#include "platform/user/input_router.h"

#include <cstdlib>

#include "platform/api/user.h"
#include "platform/runtime/session.h"
#include "platform/user/activation.h"
#include "platform/user/compositor.h"
#include "platform/user/key_state.h"
#include "platform/user/message_queue.h"
#include "platform/user/metrics.h"
#include "platform/user/window_frame.h"
#include "platform/user/window_manager.h"
#include "platform/user/window_operations.h"

namespace platform {

namespace {

constexpr uint64_t doubleClickTime = 500;

UINT downMessage(MouseButton button) {
    switch (button) {
        case MouseButton::Left: return WM_LBUTTONDOWN;
        case MouseButton::Right: return WM_RBUTTONDOWN;
        case MouseButton::Middle: return WM_MBUTTONDOWN;
    }
    return WM_LBUTTONDOWN;
}

WPARAM mouseKeyFlags() {
    KeyState& keys = KeyState::instance();
    WPARAM flags = 0;
    if (keys.down(VK_SHIFT)) flags |= MK_SHIFT;
    if (keys.down(VK_CONTROL)) flags |= MK_CONTROL;
    return flags;
}

// A window accepts mouse input when it and every window above it in its
// parent chain are enabled.
bool acceptsInput(const Window& target) {
    WindowManager& manager = WindowManager::instance();
    for (const Window* window = &target; window != nullptr; window = manager.find(window->parent)) {
        if (!window->enabled()) return false;
        if (!window->isChild()) break;
    }
    return true;
}

}  // namespace

InputRouter& InputRouter::instance() {
    static InputRouter router;
    return router;
}

std::optional<MSG> InputRouter::route(const InputEvent& event) {
    switch (event.kind) {
        case InputEvent::Kind::MouseMove:
        case InputEvent::Kind::ButtonDown:
        case InputEvent::Kind::ButtonUp: return routeMouse(event);
        case InputEvent::Kind::KeyDown:
        case InputEvent::Kind::KeyUp: return routeKey(event);
        case InputEvent::Kind::FocusLost: Activation::instance().taskDeactivated(); return std::nullopt;
        case InputEvent::Kind::CloseRequested: return routeClose(event);
        case InputEvent::Kind::ActivationRequested: activateForDisplay(WindowHandle{event.window}); return std::nullopt;
        case InputEvent::Kind::Reshaped: reshapeForDisplay(event); return std::nullopt;
        case InputEvent::Kind::Exposed:
            Compositor::instance().invalidate(Rect::fromSize(event.position, event.size));
            return std::nullopt;
    }
    return std::nullopt;
}

void InputRouter::refreshCursor() {
    Window* under = WindowManager::instance().windowAt(Session::backend().cursorPosition());
    if (under != nullptr) sendMessage(*under, WM_SETCURSOR, under->handle.raw(), MAKELPARAM(HTCLIENT, 0));
}

std::optional<MSG> InputRouter::routeMouse(const InputEvent& event) {
    WindowManager& manager = WindowManager::instance();
    // The capture is kept by handle: its window may have gone since.
    Window* under = capture_.none() ? nullptr : manager.find(capture_);
    if (under == nullptr) {
        capture_ = WindowHandle{};
        under = manager.windowAt(event.position);
    }
    if (under == nullptr) return std::nullopt;
    const WindowHandle target = under->handle;

    UINT message = WM_MOUSEMOVE;
    if (event.kind == InputEvent::Kind::ButtonDown) {
        message = downMessage(event.button);
    } else if (event.kind == InputEvent::Kind::ButtonUp) {
        message = static_cast<UINT>(downMessage(event.button) + 1);
    }
    sendMessage(*under, WM_SETCURSOR, target.raw(), MAKELPARAM(HTCLIENT, message));
    // The cursor message may have destroyed the window or changed its state.
    Window* window = manager.find(target);
    if (window == nullptr || !acceptsInput(*window)) return std::nullopt;

    if (event.kind == InputEvent::Kind::ButtonDown) {
        Window* top = manager.topLevelOf(*window);
        if (top != nullptr && top->handle != Activation::instance().active()) {
            Activation::instance().activate(*top);
            // Activating ran window procedures, which may have destroyed the window.
            window = manager.find(target);
            if (window == nullptr) return std::nullopt;
        }
        uint64_t now = Session::backend().now();
        bool wantsDoubleClicks = window->windowClass != nullptr && (window->windowClass->style & CS_DBLCLKS) != 0;
        bool isSecond = lastClick_.message == message && lastClick_.hwnd == target &&
                        now - lastClick_.time <= doubleClickTime &&
                        std::abs(event.position.x - lastClick_.position.x) <= systemMetric(SM_CXDOUBLECLK) / 2 &&
                        std::abs(event.position.y - lastClick_.position.y) <= systemMetric(SM_CYDOUBLECLK) / 2;
        if (wantsDoubleClicks && isSecond) {
            // The classic down, up, double-click, up: the second press arrives
            // as the double-click message, and a third press starts afresh.
            message = static_cast<UINT>(message + 2);
            lastClick_ = LastClick{};
        } else {
            lastClick_ = LastClick{message, target, now, event.position};
        }
    }

    Rect client = manager.clientBounds(*window);
    MSG msg{};
    msg.hwnd = target.raw();
    msg.message = message;
    msg.wParam = mouseKeyFlags();
    msg.lParam =
        MAKELPARAM(static_cast<INT>(event.position.x - client.left), static_cast<INT>(event.position.y - client.top));
    return msg;
}

std::optional<MSG> InputRouter::routeKey(const InputEvent& event) {
    KeyState& keys = KeyState::instance();
    const bool isDown = event.kind == InputEvent::Kind::KeyDown;
    const bool wasDown = keys.down(event.virtualKey);
    keys.set(event.virtualKey, isDown);

    // Keys never go nowhere: with no window active (another program took the
    // activation), the topmost window that takes input becomes active again.
    if (Activation::instance().active().none()) {
        auto visible = WindowManager::instance().visibleTopLevels();
        for (auto it = visible.rbegin(); it != visible.rend(); ++it) {
            if ((*it)->enabled()) {
                Activation::instance().activate(**it);
                break;
            }
        }
    }
    WindowHandle target = Activation::instance().focus();
    const bool altHeld = keys.down(VK_MENU) || (event.virtualKey == VK_MENU && !isDown);
    // Without a focus, keys go to the active window as system keys.
    bool system = altHeld || event.virtualKey == VK_F10;
    if (target.none()) {
        target = Activation::instance().active();
        system = true;
    }
    if (target.none()) return std::nullopt;

    DWORD flags = 1u | (static_cast<DWORD>(event.scanCode) << 16);
    if (keys.down(VK_MENU)) flags |= 1u << 29;
    if (wasDown) flags |= 1u << 30;
    if (!isDown) flags |= 3u << 30;

    MSG msg{};
    msg.hwnd = target.raw();
    msg.message = isDown ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    msg.wParam = event.virtualKey;
    msg.lParam = static_cast<LPARAM>(flags);
    if (isDown) typed_[event.virtualKey] = event.character;
    return msg;
}

std::optional<MSG> InputRouter::routeClose(const InputEvent& event) {
    // A window manager's close button is the system menu's Close: refused,
    // as a click would be, while the window is disabled under a modal dialog.
    Window* window = WindowManager::instance().find(WindowHandle{event.window});
    if (window == nullptr || window->isChild() || window->foreign || !window->enabled()) return std::nullopt;
    MSG msg{};
    msg.hwnd = window->handle.raw();
    msg.message = WM_SYSCOMMAND;
    msg.wParam = SC_CLOSE;
    return msg;
}

void InputRouter::activateForDisplay(WindowHandle hwnd) {
    WindowManager& manager = WindowManager::instance();
    Window* window = manager.find(hwnd);
    if (window == nullptr || window->isChild() || window->foreign || !window->visible()) return;
    // A window disabled under its modal dialog hands the activation on to
    // the topmost enabled window it owns, as a click on it would.
    Window* target = window;
    if (!window->enabled()) {
        target = nullptr;
        auto visible = manager.visibleTopLevels();
        for (auto it = visible.rbegin(); it != visible.rend() && target == nullptr; ++it) {
            for (Window* owner = manager.find((*it)->owner); owner != nullptr; owner = manager.find(owner->owner)) {
                if (owner == window && (*it)->enabled()) {
                    target = *it;
                    break;
                }
            }
        }
        if (target == nullptr) return;
    }
    if (target->handle == Activation::instance().active()) {
        // Already active here: the display only needs its keyboard back.
        if (target != window) Session::backend().windowActivated(target->handle.raw());
        return;
    }
    Activation::instance().activate(*target);
}

void InputRouter::reshapeForDisplay(const InputEvent& event) {
    // The program's idea of the window follows what the display did with it,
    // so that what it places beside the window lands beside it, and a sized
    // window lays itself out anew.
    Window* window = WindowManager::instance().find(WindowHandle{event.window});
    if (window == nullptr || window->isChild() || window->foreign) return;
    const Rect bounds = frameInsets(*window).outside(Rect::fromSize(event.position, event.size));
    if (bounds == window->bounds) return;
    moveWindow(*window, bounds.left, bounds.top, bounds.width(), bounds.height());
}

bool InputRouter::translate(const MSG& msg) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
    uint8_t character = typed_[msg.wParam & 0xFF];
    // Taken once: what a key typed may be part of a password.
    typed_[msg.wParam & 0xFF] = 0;
    if (character == 0) return false;
    UINT charMessage = msg.message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    return MessageQueue::instance().post(MSG{msg.hwnd, charMessage, character, msg.lParam, 0, {}});
}

}  // namespace platform
