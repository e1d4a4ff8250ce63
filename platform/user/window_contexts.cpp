/*
 * Connects the window table with the device contexts, which know windows by handle alone and are
 * given their draw targets from here.
 */
#include "platform/user/window_contexts.h"

namespace platform {

ContextHandle openNewContext(Window& window) {
    WindowManager& manager = WindowManager::instance();
    Window* top = manager.topLevelOf(window);
    if (top == nullptr) return {};
    return DeviceContexts::instance().acquire(window.handle, top->handle, manager.drawTargetOf(window));
}

void retargetContexts(const Window& topLevel) {
    WindowManager& manager = WindowManager::instance();
    DeviceContexts::instance().retarget(topLevel.handle, [&manager](WindowHandle handle) {
        Window* window = manager.find(handle);
        // A handle that no longer names a window gets an empty target, so its context has no
        // surface.
        return window != nullptr ? manager.drawTargetOf(*window) : DrawTarget{};
    });
}

void reclaimContexts(const Window& window) {
    DeviceContexts::instance().releaseAll(window.handle);
}

}  // namespace platform
