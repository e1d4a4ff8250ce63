#include "platform/gdi/device_contexts.h"

#include "platform/gdi/compositor.h"
#include "platform/gdi/sunk_picture_watch.h"
#include "platform/user/window_manager.h"

namespace platform {

namespace {
constexpr HDC firstContext = 0x0C00;
}

DeviceContexts& DeviceContexts::instance() {
    static DeviceContexts contexts;
    return contexts;
}

HDC DeviceContexts::acquire(HWND hwnd) {
    WindowManager& manager = WindowManager::instance();
    Window* window = manager.find(hwnd);
    Window* top = manager.topLevelOf(hwnd);
    if (window == nullptr || top == nullptr || top->surface == nullptr) return 0;
    for (size_t slot = 0; slot < capacity; ++slot) {
        Context& context = contexts_[slot];
        if (context.inUse) continue;
        const Rect client = manager.clientBounds(*window);
        const int surfaceLeft = top->bounds.left;
        const int surfaceTop = top->bounds.top;
        // Clipped to the window's client area and to every parent's.
        Rect clip = client;
        for (Window* parent = manager.find(window->parent); window->isChild() && parent != nullptr;
             parent = parent->isChild() ? manager.find(parent->parent) : nullptr) {
            clip = clip.intersect(manager.clientBounds(*parent));
        }
        context = Context{true, hwnd, top->handle, Point{client.left - surfaceLeft, client.top - surfaceTop},
                          clip.offset(-surfaceLeft, -surfaceTop)};
        return static_cast<HDC>(firstContext + slot);
    }
    return 0;
}

bool DeviceContexts::release(HWND hwnd, HDC hdc) {
    Context* context = find(hdc);
    if (context == nullptr || context->window != hwnd) return false;
    *context = Context{};
    return true;
}

void DeviceContexts::releaseAll(HWND hwnd) {
    for (Context& context : contexts_) {
        if (context.inUse && (context.window == hwnd || context.topLevel == hwnd)) {
            context = Context{};
            ++reclaimed_;
        }
    }
}

int DeviceContexts::inUse() const {
    int count = 0;
    for (const Context& context : contexts_) count += context.inUse ? 1 : 0;
    return count;
}

DeviceContexts::Context* DeviceContexts::find(HDC hdc) {
    if (hdc < firstContext || hdc >= firstContext + capacity) return nullptr;
    Context& context = contexts_[hdc - firstContext];
    return context.inUse ? &context : nullptr;
}

Surface* DeviceContexts::surfaceOf(const Context& context) {
    Window* top = WindowManager::instance().find(context.topLevel);
    return top != nullptr ? top->surface.get() : nullptr;
}

void DeviceContexts::reportChange(const Context& context, const Rect& surfaceRect) {
    Window* top = WindowManager::instance().find(context.topLevel);
    if (top == nullptr || surfaceRect.empty()) return;
    Compositor::instance().invalidate(surfaceRect.offset(top->bounds.left, top->bounds.top));
}

bool DeviceContexts::copy(HDC dest, const Rect& destRect, HDC source, Point sourceOrigin) {
    Context* to = find(dest);
    Context* from = find(source);
    if (to == nullptr || from == nullptr) return false;
    Surface* toSurface = surfaceOf(*to);
    Surface* fromSurface = surfaceOf(*from);
    if (toSurface == nullptr || fromSurface == nullptr) return false;

    // Both rectangles in surface pixels, clipped on both sides together so
    // that each copied pixel keeps its place relative to the other.
    Rect target = destRect.offset(to->origin.x, to->origin.y);
    Rect sourceRect = Rect::fromSize({sourceOrigin.x + from->origin.x, sourceOrigin.y + from->origin.y},
                                     {destRect.width(), destRect.height()});
    const int dx = target.left - sourceRect.left;
    const int dy = target.top - sourceRect.top;
    Rect clippedTarget = target.intersect(to->clip).intersect(from->clip.offset(dx, dy));
    if (clippedTarget.empty()) return true;
    Rect clippedSource = clippedTarget.offset(-dx, -dy);
    if (toSurface == fromSurface) {
        toSurface->copyWithin(clippedSource, {clippedTarget.left, clippedTarget.top});
        SunkPictureWatch::instance().copiedWithin(*toSurface, clippedSource, {clippedTarget.left, clippedTarget.top});
    } else {
        toSurface->copyFrom(*fromSurface, clippedSource, {clippedTarget.left, clippedTarget.top});
        SunkPictureWatch::instance().overwritten(*toSurface, clippedTarget);
    }
    reportChange(*to, clippedTarget);
    return true;
}

bool DeviceContexts::fill(HDC hdc, const Rect& area, Color color) {
    Context* context = find(hdc);
    if (context == nullptr) return false;
    Surface* surface = surfaceOf(*context);
    if (surface == nullptr) return false;
    Rect target = area.offset(context->origin.x, context->origin.y).intersect(context->clip);
    if (target.empty()) return true;
    surface->fill(target, color);
    SunkPictureWatch::instance().filled(*surface, target, color);
    reportChange(*context, target);
    return true;
}

}  // namespace platform
