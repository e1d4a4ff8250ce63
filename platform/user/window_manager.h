// The window table: classes, windows, their geometry and stacking order.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/api/user.h"
#include "platform/backend/backend.h"
#include "platform/backend/geometry.h"
#include "platform/backend/surface.h"
#include "platform/gdi/draw_target.h"
#include "platform/look/look_colors.h"
#include "platform/runtime/handle.h"
#include "platform/user/cursor_state.h"

namespace platform {

struct Window;

// The procedure of one of the platform's own windows (dialogs, controls,
// menus, help): it runs inside the platform, so it is handed the window
// itself rather than the program's number for it.
using WindowProcedure = LRESULT (*)(Window& window, UINT message, WPARAM wParam, LPARAM lParam);

struct WindowClass {
    std::string name;
    UINT style = 0;
    WNDPROC proc = nullptr;  // the program's classes
    ModuleHandle instance;
    IconHandle icon;
    CursorHandle cursor;
    BrushHandle background;
    WindowProcedure platformProc = nullptr;  // the platform's own classes
};

// A class of the platform's own windows: the pointer shows as the arrow over them.
inline WindowClass platformClass(const char* name, WindowProcedure proc) {
    return WindowClass{name, 0, nullptr, ModuleHandle{}, IconHandle{}, arrowCursor, BrushHandle{}, proc};
}

struct Window {
    WindowHandle handle;
    const WindowClass* windowClass = nullptr;
    WNDPROC proc = nullptr;
    WindowProcedure platformProc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    Rect bounds;  // screen pixels, for child windows too
    WindowHandle parent;
    WindowHandle owner;
    ModuleHandle instance;
    WORD id = 0;
    std::string text;
    bool needsPaint = false;
    bool needsErase = false;
    bool destroying = false;
    // How the frame was last drawn: with the active caption or not.
    look::ActiveState frameState = look::ActiveState::Inactive;
    // Another program's window (see foreign_window.h): in the table so that it
    // can be active and own dialogs, but no code of the program runs for it.
    bool foreign = false;
    uint64_t foreignDisplayId = 0;
    // The child windows in the order they were made, which is the tab order.
    std::vector<WindowHandle> children;
    // Top-level windows only: the pixels the window shows.
    std::unique_ptr<Surface> surface;

    bool isChild() const { return (style & WS_CHILD) != 0; }
    bool visible() const { return (style & WS_VISIBLE) != 0; }
    bool enabled() const { return (style & WS_DISABLED) == 0; }
    bool topmost() const { return (exStyle & WS_EX_TOPMOST) != 0; }
};

// The handle of a window that may be missing: none for none.
inline WindowHandle handleOf(const Window* window) {
    return window != nullptr ? window->handle : WindowHandle{};
}

class WindowManager {
  public:
    // Asked for on every turn of the loop and every drawing call: an object
    // of static storage, so that asking costs no test of whether it was made.
    static WindowManager& instance() { return instance_; }

    // Classes live for the whole process, so their addresses stay valid.
    const WindowClass* findClass(const std::string& name) const;
    const WindowClass* addClass(WindowClass windowClass);

    // A new window with a fresh handle; nullptr when the table is full.
    Window* add(Window window);
    void remove(Window& window);
    // The window a handle names, nullptr when there is none (any more).
    // Asked for several times a message: inline.
    Window* find(WindowHandle handle) {
        const size_t slot = static_cast<size_t>(handle.raw() - firstHandle);
        return handle.raw() >= firstHandle && slot < windows_.size() ? windows_[slot].get() : nullptr;
    }

    // True when `window` is `ancestor` or lies inside it (children of children included).
    bool isWithin(WindowHandle window, WindowHandle ancestor);
    // The top-level window that `window` belongs to (itself when top-level).
    Window* topLevelOf(Window& window);
    // The client area in screen pixels.
    Rect clientBounds(const Window& window) const;
    // What may be drawn of a window, in screen pixels: its client area cut by
    // the client area of every window it lies in.
    Rect clientClip(const Window& window);
    // Where drawing in the window's client area goes: its top-level window's
    // surface, clipped by clientClip, the changes reported to the compositor.
    // No surface when the top-level window has none.
    DrawTarget drawTargetOf(Window& window);
    // Moves a window and everything inside it by (dx, dy).
    void shift(Window& window, int dx, int dy);
    // Children of a window in creation order.
    std::vector<WindowHandle> childrenOf(const Window& parent);
    // None when the parent is gone.
    std::vector<WindowHandle> childrenOf(WindowHandle parent);
    // Visible top-level windows, bottom to top.
    std::vector<Window*> visibleTopLevels();
    // Top-level windows, visible or not, bottom to top.
    const std::vector<WindowHandle>& stacking() const { return stacking_; }
    // Puts a top-level window at the top of its band (topmost windows above the others).
    void raise(Window& window);
    // Topmost itself, or owned by a window that is: owned windows stay above their owner.
    bool inTopmostBand(const Window& window);
    // The deepest visible window under a screen point that takes the mouse
    // (a group box does not), nullptr for none.
    Window* windowAt(Point point);
    // A top-level window as the backend is told of it.
    Layer layerOf(const Window& window);

  private:
    static WindowManager instance_;

    static constexpr uint16_t firstHandle = 0x0100;

    std::deque<WindowClass> classes_;
    std::vector<std::unique_ptr<Window>> windows_;  // index = handle - firstHandle
    std::vector<WindowHandle> stacking_;            // top-level windows, bottom to top
    size_t nextSlot_ = 0;
};

}  // namespace platform
