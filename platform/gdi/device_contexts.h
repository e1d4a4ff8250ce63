// Device contexts: a window's client area on its top-level window's surface.
#pragma once

#include <array>

#include "platform/api/types.h"
#include "platform/backend/geometry.h"
#include "platform/backend/surface.h"

namespace platform {

inline constexpr HGDIOBJ stockObjectBase = 0x0B00;

class DeviceContexts {
  public:
    static DeviceContexts& instance();

    // A context for hwnd's client area; 0 when the window has no surface or
    // every context is in use.
    HDC acquire(HWND hwnd);
    // False when hdc is not a context of hwnd.
    bool release(HWND hwnd, HDC hdc);
    // Releases what a dying window still holds; each one counts as reclaimed.
    void releaseAll(HWND hwnd);
    int inUse() const;
    // Contexts that were never released before their window went: leaks.
    int reclaimed() const { return reclaimed_; }

    // Drawing, in the context's client coordinates; each reports what it
    // changed to the compositor. False for a context that is not in use.
    bool copy(HDC dest, const Rect& destRect, HDC source, Point sourceOrigin);
    bool fill(HDC hdc, const Rect& area, Color color);

  private:
    struct Context {
        bool inUse = false;
        HWND window = 0;
        HWND topLevel = 0;
        Point origin;  // client (0, 0) in surface pixels
        Rect clip;     // surface pixels
    };
    Context* find(HDC hdc);
    Surface* surfaceOf(const Context& context);
    void reportChange(const Context& context, const Rect& surfaceRect);

    static constexpr size_t capacity = 16;
    std::array<Context, capacity> contexts_{};
    int reclaimed_ = 0;
};

}  // namespace platform
