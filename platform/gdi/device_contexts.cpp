/*
 * Lends the lowest slot not in use and takes slots back when a window dies; a returned slot
 * remembers its window until acquire() overwrites it or releaseAll() clears it.
 */
#include "platform/gdi/device_contexts.h"

namespace platform {

ContextHandle DeviceContexts::acquire(WindowHandle window, WindowHandle topLevel, const DrawTarget& target) {
    if (target.surface == nullptr) return {};
    const size_t slot = firstFree();
    if (slot == capacity) return {};
    contexts_[slot] = Context{true, false, window, topLevel, target};
    return handleOf(slot);
}

void DeviceContexts::releaseAll(WindowHandle window) {
    for (Context& context : contexts_) {
        if (context.window != window && context.topLevel != window) continue;
        // Must precede the reset, which clears inUse; kept contexts are wiped uncounted, so
        // reacquire() cannot revive them.
        if (context.inUse) ++reclaimed_;
        if (context.inUse || context.kept) context = Context{};
    }
}

int DeviceContexts::inUse() const {
    int count = 0;
    for (const Context& context : contexts_) count += context.inUse ? 1 : 0;
    return count;
}

}  // namespace platform
