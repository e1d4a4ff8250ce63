// Device contexts: a small table of draw targets, each lent to one window
// until it is given back. What a context draws on is decided by the window
// layer when it hands the context out; here a context is only its target.
#pragma once

#include <array>

#include "platform/api/types.h"
#include "platform/backend/geometry.h"
#include "platform/gdi/draw_target.h"
#include "platform/runtime/handle.h"

namespace platform {

inline constexpr HGDIOBJ stockObjectBase = 0x0B00;

class DeviceContexts {
  public:
    static DeviceContexts& instance() {
        static DeviceContexts contexts;
        return contexts;
    }

    // A context that draws on `target` for `window`, which lies in the
    // top-level window `topLevel`; none when every context is in use.
    ContextHandle acquire(WindowHandle window, WindowHandle topLevel, const DrawTarget& target);
    // The context `window` gave back last, lent to it again with the target
    // it had, when that is the context acquire() would hand out next: a
    // window that takes and gives back a context for each thing it draws
    // then has its target computed once. None otherwise.
    ContextHandle reacquire(WindowHandle window) {
        const size_t slot = firstFree();
        if (slot == capacity) return {};
        Context& context = contexts_[slot];
        if (!context.kept || context.window != window || context.target.surface == nullptr) return {};
        context.inUse = true;
        context.kept = false;
        return handleOf(slot);
    }
    // False when `context` is not a context of `window`.
    bool release(WindowHandle window, ContextHandle handle) {
        Context* context = find(handle);
        if (context == nullptr || context->window != window) return false;
        context->inUse = false;
        context->kept = true;
        return true;
    }
    // Releases what a dying window (or the top-level window it lies in)
    // still holds; each one counts as reclaimed.
    void releaseAll(WindowHandle window);
    // Gives every open context of a window inside `topLevel` the target that
    // `targetOf(window)` returns: after the top-level window moved or got a
    // new surface.
    template <typename TargetOf>
    void retarget(WindowHandle topLevel, TargetOf&& targetOf) {
        for (Context& context : contexts_) {
            if ((context.inUse || context.kept) && context.topLevel == topLevel) {
                context.target = targetOf(context.window);
            }
        }
    }
    int inUse() const;
    // Contexts that were never released before their window went: leaks.
    int reclaimed() const { return reclaimed_; }

    // Drawing, in the context's client coordinates; each reports what it
    // changed to the target's damage sink. False for a context that is not
    // in use. A slide of the saver is one of each: they are inline, so that
    // drawing goes from the call straight to the surface.
    [[gnu::always_inline]] bool copy(ContextHandle dest, const Rect& destRect, ContextHandle source,
                                     Point sourceOrigin) {
        Context* to = find(dest);
        // A copy within one context (a slide, a scroll) looks it up once.
        Context* from = source == dest ? to : find(source);
        if (to == nullptr || from == nullptr) return false;
        const DrawTarget& toTarget = to->target;
        const DrawTarget& fromTarget = from->target;
        if (toTarget.surface == nullptr || fromTarget.surface == nullptr) return false;

        // Both rectangles in surface pixels, clipped on both sides together
        // so that each copied pixel keeps its place relative to the other.
        const Rect target = destRect.offset(toTarget.origin.x, toTarget.origin.y);
        const int dx = target.left - (sourceOrigin.x + fromTarget.origin.x);
        const int dy = target.top - (sourceOrigin.y + fromTarget.origin.y);
        const Rect clippedTarget = target.intersect(toTarget.clip).intersect(fromTarget.clip.offset(dx, dy));
        if (clippedTarget.empty()) return true;
        const Rect clippedSource = clippedTarget.offset(-dx, -dy);
        const Point landing{clippedTarget.left, clippedTarget.top};
        if (toTarget.surface == fromTarget.surface) {
            toTarget.surface->copyWithinClipped(clippedSource, landing);
            if (toTarget.black != nullptr) toTarget.black->copiedWithin(clippedSource, landing);
        } else {
            toTarget.surface->copyFrom(*fromTarget.surface, clippedSource, landing);
            if (toTarget.black != nullptr) toTarget.black->overwritten(clippedTarget);
        }
        toTarget.reportDamage(clippedTarget);
        return true;
    }
    [[gnu::always_inline]] bool fill(ContextHandle handle, const Rect& area, Color color) {
        Context* context = find(handle);
        if (context == nullptr) return false;
        const DrawTarget& target = context->target;
        if (target.surface == nullptr) return false;
        const Rect filled = area.offset(target.origin.x, target.origin.y).intersect(target.clip);
        if (filled.empty()) return true;
        target.surface->fillClipped(filled, color);
        if (target.black != nullptr) target.black->filled(filled, color);
        target.reportDamage(filled);
        return true;
    }

  private:
    struct Context {
        bool inUse = false;
        // Given back, but still holding its window's target for reacquire().
        bool kept = false;
        WindowHandle window;
        WindowHandle topLevel;
        DrawTarget target;
    };
    // The few calls a slide makes (take, draw, give back) are inline.
    Context* find(ContextHandle handle) {
        const size_t slot = static_cast<size_t>(handle.raw() - firstContext);
        if (handle.raw() < firstContext || slot >= capacity) return nullptr;
        Context& context = contexts_[slot];
        return context.inUse ? &context : nullptr;
    }
    // The slot acquire() hands out next; capacity when all are in use.
    size_t firstFree() const {
        size_t slot = 0;
        while (slot < capacity && contexts_[slot].inUse) ++slot;
        return slot;
    }
    static ContextHandle handleOf(size_t slot) { return ContextHandle{static_cast<uint16_t>(firstContext + slot)}; }

    static constexpr uint16_t firstContext = 0x0C00;
    static constexpr size_t capacity = 16;
    std::array<Context, capacity> contexts_{};
    int reclaimed_ = 0;
};

}  // namespace platform
