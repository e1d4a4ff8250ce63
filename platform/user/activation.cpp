#include "platform/user/activation.h"

#include "platform/api/user.h"
#include "platform/runtime/session.h"
#include "platform/user/message_queue.h"
#include "platform/user/window_manager.h"

namespace platform {

namespace {

// The task's own top-level windows hear that the task gained or lost the
// activation; another program's window is no part of the task.
void sendToTopLevels(UINT message, WPARAM wParam) {
    for (Window* window : WindowManager::instance().visibleTopLevels()) {
        if (!window->foreign) sendMessage(window->handle, message, wParam, 0);
    }
}

}  // namespace

Activation& Activation::instance() {
    static Activation activation;
    return activation;
}

void Activation::deactivateCurrent(WindowHandle next) {
    WindowHandle old = active_;
    active_ = WindowHandle{};
    sendMessage(old, WM_ACTIVATE, WA_INACTIVE, MAKELPARAM(next.raw(), 0));
    if (!focus_.none() && WindowManager::instance().isWithin(focus_, old)) setFocus(WindowHandle{});
}

bool Activation::activate(WindowHandle hwnd) {
    Window* window = WindowManager::instance().find(hwnd);
    return window != nullptr && activate(*window);
}

bool Activation::activate(Window& window) {
    const WindowHandle hwnd = window.handle;
    if (window.isChild() || hwnd == active_) return true;
    WindowManager& manager = WindowManager::instance();
    // Each message below runs a window procedure, which may destroy windows:
    // after one, the window is looked up again by its handle.
    Window* target = &window;
    const WindowHandle old = active_;
    if (Window* oldWindow = old.none() ? nullptr : manager.find(old)) {
        if (sendMessage(*oldWindow, WM_NCACTIVATE, FALSE, 0) == 0) return false;
        deactivateCurrent(hwnd);
        target = manager.find(hwnd);
        if (target == nullptr) return false;
    }
    active_ = hwnd;
    // Activation going back to another program's window (the owner of a
    // dialog that ended) takes it away from the task.
    const bool toTask = !target->foreign;
    if (taskActive_ != toTask) {
        taskActive_ = toTask;
        sendToTopLevels(WM_ACTIVATEAPP, toTask ? TRUE : FALSE);
        target = manager.find(hwnd);
    }
    if (target != nullptr) sendMessage(*target, WM_NCACTIVATE, TRUE, 0);
    sendMessage(hwnd, WM_ACTIVATE, WA_ACTIVE, MAKELPARAM(old.raw(), 0));
    // The display's keyboard follows: a window manager would otherwise keep
    // typing going to whichever window it thinks is active.
    Window* now = manager.find(hwnd);
    if (toTask && active_ == hwnd && now != nullptr && now->visible()) Session::backend().windowActivated(hwnd.raw());
    return true;
}

void Activation::taskDeactivated() {
    if (!taskActive_) return;
    sendToTopLevels(WM_ACTIVATEAPP, FALSE);
    if (active_.none() || WindowManager::instance().find(active_) == nullptr) {
        taskActive_ = false;
        return;
    }
    if (sendMessage(active_, WM_NCACTIVATE, FALSE, 0) == 0) return;
    taskActive_ = false;
    deactivateCurrent(WindowHandle{});
}

void Activation::windowLeaving(WindowHandle hwnd) {
    if (!focus_.none() && WindowManager::instance().isWithin(focus_, hwnd)) setFocus(WindowHandle{});
    if (active_ != hwnd) return;
    Window* leaving = WindowManager::instance().find(hwnd);
    sendMessage(hwnd, WM_NCACTIVATE, FALSE, 0);
    sendMessage(hwnd, WM_ACTIVATE, WA_INACTIVE, 0);
    active_ = WindowHandle{};
    // The owner takes over when it can; otherwise the topmost remaining window.
    WindowHandle next;
    if (leaving != nullptr) {
        Window* owner = WindowManager::instance().find(leaving->owner);
        if (owner != nullptr && owner->visible() && owner->enabled()) next = owner->handle;
    }
    if (next.none()) {
        auto visible = WindowManager::instance().visibleTopLevels();
        for (auto it = visible.rbegin(); it != visible.rend(); ++it) {
            if ((*it)->handle != hwnd && (*it)->enabled()) {
                next = (*it)->handle;
                break;
            }
        }
    }
    if (!next.none()) activate(next);
}

void Activation::adoptForeign(WindowHandle hwnd) {
    active_ = hwnd;
    taskActive_ = false;
}

WindowHandle Activation::setFocus(WindowHandle hwnd) {
    WindowHandle old = focus_;
    if (hwnd == old) return old;
    if (!hwnd.none() && WindowManager::instance().find(hwnd) == nullptr) return old;
    focus_ = hwnd;
    if (!old.none()) sendMessage(old, WM_KILLFOCUS, hwnd.raw(), 0);
    if (!hwnd.none() && focus_ == hwnd) sendMessage(hwnd, WM_SETFOCUS, old.raw(), 0);
    return old;
}

}  // namespace platform
