#include "platform/user/window_contexts.h"

#include "platform/gdi/device_contexts.h"

namespace platform {

ContextHandle openContext(Window& window) {
    DeviceContexts& contexts = DeviceContexts::instance();
    // Retargeting keeps a context given back up to date, so its target is
    // still where the window draws.
    if (const ContextHandle kept = contexts.reacquire(window.handle); !kept.none()) return kept;
    WindowManager& manager = WindowManager::instance();
    Window* top = manager.topLevelOf(window);
    if (top == nullptr) return {};
    return contexts.acquire(window.handle, top->handle, manager.drawTargetOf(window));
}

void retargetContexts(const Window& topLevel) {
    WindowManager& manager = WindowManager::instance();
    DeviceContexts::instance().retarget(topLevel.handle, [&manager](WindowHandle handle) {
        Window* window = manager.find(handle);
        return window != nullptr ? manager.drawTargetOf(*window) : DrawTarget{};
    });
}

void reclaimContexts(const Window& window) {
    DeviceContexts::instance().releaseAll(window.handle);
}

}  // namespace platform
