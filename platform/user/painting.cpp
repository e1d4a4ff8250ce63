#include "platform/user/painting.h"

#include "platform/api/gdi.h"
#include "platform/api/messages.h"
#include "platform/gdi/device_contexts.h"
#include "platform/user/message_queue.h"
#include "platform/user/window_contexts.h"
#include "platform/user/window_manager.h"

namespace platform {

namespace {

// Some window may wait for WM_PAINT. Windows are invalidated only here, so
// while it is false the loop need not walk them; it turns false again once a
// walk finds none marked at all, shown or hidden (a hidden one counts once
// it is shown).
bool paintMayBePending = false;

}  // namespace

void invalidateWindow(Window& window) {
    window.needsPaint = true;
    paintMayBePending = true;
    window.needsErase = true;
    // Erasing a window paints over its children, so they are painted again after it.
    for (WindowHandle child : WindowManager::instance().childrenOf(window)) invalidateWindow(child);
}

void invalidateWindow(WindowHandle hwnd) {
    if (Window* window = WindowManager::instance().find(hwnd)) invalidateWindow(*window);
}

void validateWindow(Window& window) {
    window.needsPaint = false;
    window.needsErase = false;
}

WindowHandle windowNeedingPaint() {
    if (!paintMayBePending) return WindowHandle{};
    WindowManager& manager = WindowManager::instance();
    bool anyMarked = false;
    for (WindowHandle handle : manager.stacking()) {
        const Window* top = manager.find(handle);
        if (top == nullptr) continue;
        const bool shown = top->visible();
        anyMarked = anyMarked || top->needsPaint;
        if (shown && top->needsPaint) return top->handle;
        for (WindowHandle child : top->children) {
            const Window* childWindow = manager.find(child);
            if (childWindow->destroying || !childWindow->needsPaint) continue;
            anyMarked = true;
            if (shown && childWindow->visible()) return child;
        }
    }
    paintMayBePending = anyMarked;
    return WindowHandle{};
}

void paintByDefault(WindowHandle hwnd) {
    Window* window = WindowManager::instance().find(hwnd);
    if (window == nullptr) return;
    if (window->needsErase) {
        const ContextHandle context = openContext(*window);
        // A window that answers WM_ERASEBKGND with 0 keeps whatever its
        // surface showed: the saver relies on this to keep the screen image.
        if (!context.none()) {
            sendMessage(hwnd, WM_ERASEBKGND, context.raw(), 0);
            DeviceContexts::instance().release(hwnd, context);
        }
    }
    window = WindowManager::instance().find(hwnd);
    if (window == nullptr) return;
    window->needsErase = false;
    window->needsPaint = false;
}

}  // namespace platform
