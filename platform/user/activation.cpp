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

void Activation::deactivateCurrent(HWND next) {
    HWND old = active_;
    active_ = 0;
    sendMessage(old, WM_ACTIVATE, WA_INACTIVE, MAKELPARAM(next, 0));
    if (focus_ != 0 && WindowManager::instance().isWithin(focus_, old)) setFocus(0);
}

bool Activation::activate(HWND hwnd) {
    Window* window = WindowManager::instance().find(hwnd);
    if (window == nullptr || window->isChild() || hwnd == active_) return window != nullptr;
    HWND old = active_;
    if (old != 0 && WindowManager::instance().find(old) != nullptr) {
        if (sendMessage(old, WM_NCACTIVATE, FALSE, 0) == 0) return false;
        deactivateCurrent(hwnd);
    }
    if (WindowManager::instance().find(hwnd) == nullptr) return false;
    active_ = hwnd;
    // Activation going back to another program's window (the owner of a
    // dialog that ended) takes it away from the task.
    const bool toTask = !WindowManager::instance().find(hwnd)->foreign;
    if (taskActive_ != toTask) {
        taskActive_ = toTask;
        sendToTopLevels(WM_ACTIVATEAPP, toTask ? TRUE : FALSE);
    }
    sendMessage(hwnd, WM_NCACTIVATE, TRUE, 0);
    sendMessage(hwnd, WM_ACTIVATE, WA_ACTIVE, MAKELPARAM(old, 0));
    // The display's keyboard follows: a window manager would otherwise keep
    // typing going to whichever window it thinks is active.
    Window* now = WindowManager::instance().find(hwnd);
    if (toTask && active_ == hwnd && now != nullptr && now->visible()) Session::backend().windowActivated(hwnd);
    return true;
}

void Activation::taskDeactivated() {
    if (!taskActive_) return;
    sendToTopLevels(WM_ACTIVATEAPP, FALSE);
    if (active_ == 0 || WindowManager::instance().find(active_) == nullptr) {
        taskActive_ = false;
        return;
    }
    if (sendMessage(active_, WM_NCACTIVATE, FALSE, 0) == 0) return;
    taskActive_ = false;
    deactivateCurrent(0);
}

void Activation::windowLeaving(HWND hwnd) {
    if (focus_ != 0 && WindowManager::instance().isWithin(focus_, hwnd)) setFocus(0);
    if (active_ != hwnd) return;
    Window* leaving = WindowManager::instance().find(hwnd);
    sendMessage(hwnd, WM_NCACTIVATE, FALSE, 0);
    sendMessage(hwnd, WM_ACTIVATE, WA_INACTIVE, 0);
    active_ = 0;
    // The owner takes over when it can; otherwise the topmost remaining window.
    HWND next = 0;
    if (leaving != nullptr) {
        Window* owner = WindowManager::instance().find(leaving->owner);
        if (owner != nullptr && owner->visible() && owner->enabled()) next = owner->handle;
    }
    if (next == 0) {
        auto visible = WindowManager::instance().visibleTopLevels();
        for (auto it = visible.rbegin(); it != visible.rend(); ++it) {
            if ((*it)->handle != hwnd && (*it)->enabled()) {
                next = (*it)->handle;
                break;
            }
        }
    }
    if (next != 0) activate(next);
}

void Activation::adoptForeign(HWND hwnd) {
    active_ = hwnd;
    taskActive_ = false;
}

HWND Activation::setFocus(HWND hwnd) {
    HWND old = focus_;
    if (hwnd == old) return old;
    if (hwnd != 0 && WindowManager::instance().find(hwnd) == nullptr) return old;
    focus_ = hwnd;
    if (old != 0) sendMessage(old, WM_KILLFOCUS, hwnd, 0);
    if (hwnd != 0 && focus_ == hwnd) sendMessage(hwnd, WM_SETFOCUS, old, 0);
    return old;
}

}  // namespace platform
