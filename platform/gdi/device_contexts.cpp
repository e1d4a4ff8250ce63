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
        if (context.inUse) ++reclaimed_;
        if (context.inUse || context.kept) context = Context{};
    }
}

int DeviceContexts::inUse() const {
    int count = 0;
    for (const Context& context : contexts_) count += context.inUse ? 1 : 0;
    return count;
}

bool DeviceContexts::copy(ContextHandle dest, const Rect& destRect, ContextHandle source, Point sourceOrigin) {
    Context* to = find(dest);
    Context* from = find(source);
    if (to == nullptr || from == nullptr) return false;
    const DrawTarget& toTarget = to->target;
    const DrawTarget& fromTarget = from->target;
    if (toTarget.surface == nullptr || fromTarget.surface == nullptr) return false;

    // Both rectangles in surface pixels, clipped on both sides together so
    // that each copied pixel keeps its place relative to the other.
    Rect target = destRect.offset(toTarget.origin.x, toTarget.origin.y);
    Rect sourceRect = Rect::fromSize({sourceOrigin.x + fromTarget.origin.x, sourceOrigin.y + fromTarget.origin.y},
                                     {destRect.width(), destRect.height()});
    const int dx = target.left - sourceRect.left;
    const int dy = target.top - sourceRect.top;
    Rect clippedTarget = target.intersect(toTarget.clip).intersect(fromTarget.clip.offset(dx, dy));
    if (clippedTarget.empty()) return true;
    Rect clippedSource = clippedTarget.offset(-dx, -dy);
    if (toTarget.surface == fromTarget.surface) {
        toTarget.surface->copyWithinClipped(clippedSource, {clippedTarget.left, clippedTarget.top});
        if (toTarget.black != nullptr)
            toTarget.black->copiedWithin(clippedSource, {clippedTarget.left, clippedTarget.top});
    } else {
        toTarget.surface->copyFrom(*fromTarget.surface, clippedSource, {clippedTarget.left, clippedTarget.top});
        if (toTarget.black != nullptr) toTarget.black->overwritten(clippedTarget);
    }
    toTarget.reportDamage(clippedTarget);
    return true;
}

bool DeviceContexts::fill(ContextHandle handle, const Rect& area, Color color) {
    Context* context = find(handle);
    if (context == nullptr) return false;
    const DrawTarget& target = context->target;
    if (target.surface == nullptr) return false;
    Rect filled = area.offset(target.origin.x, target.origin.y).intersect(target.clip);
    if (filled.empty()) return true;
    target.surface->fillClipped(filled, color);
    if (target.black != nullptr) target.black->filled(filled, color);
    target.reportDamage(filled);
    return true;
}

}  // namespace platform
