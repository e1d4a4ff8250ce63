#include "platform/user/window_manager.h"

#include <algorithm>

#include "platform/api/dialogs.h"
#include "platform/kernel/text_functions.h"
#include "platform/runtime/session.h"
#include "platform/user/compositor.h"
#include "platform/user/controls/control_classes.h"
#include "platform/user/sunk_picture_watch.h"
#include "platform/user/window_frame.h"

namespace platform {

// Made before main, so before any code of the program or the platform runs.
WindowManager WindowManager::instance_;

namespace {

constexpr size_t windowCapacity = 1024;

void forget(std::vector<WindowHandle>& handles, WindowHandle handle) {
    handles.erase(std::remove(handles.begin(), handles.end(), handle), handles.end());
}

}  // namespace

const WindowClass* WindowManager::findClass(const std::string& name) const {
    for (const WindowClass& existing : classes_) {
        if (equalIgnoringCase(existing.name.c_str(), name.c_str())) return &existing;
    }
    return nullptr;
}

const WindowClass* WindowManager::addClass(WindowClass windowClass) {
    if (findClass(windowClass.name) != nullptr) return nullptr;
    classes_.push_back(std::move(windowClass));
    return &classes_.back();
}

Window* WindowManager::add(Window window) {
    if (windows_.size() < windowCapacity) windows_.resize(windowCapacity);
    // Handles are handed out round the table so that a destroyed window's
    // handle is not reused at once.
    for (size_t tries = 0; tries < windowCapacity; ++tries) {
        size_t slot = (nextSlot_ + tries) % windowCapacity;
        if (windows_[slot] != nullptr) continue;
        nextSlot_ = (slot + 1) % windowCapacity;
        window.handle = WindowHandle{static_cast<uint16_t>(firstHandle + slot)};
        windows_[slot] = std::make_unique<Window>(std::move(window));
        Window* added = windows_[slot].get();
        if (added->isChild()) {
            find(added->parent)->children.push_back(added->handle);
        } else {
            stacking_.push_back(added->handle);
            raise(*added);
        }
        return added;
    }
    return nullptr;
}

void WindowManager::remove(Window& window) {
    const WindowHandle handle = window.handle;
    // The parent may be gone already: it can be destroyed from inside the
    // child's own destruction.
    if (Window* parent = window.isChild() ? find(window.parent) : nullptr) forget(parent->children, handle);
    forget(stacking_, handle);
    windows_[handle.raw() - firstHandle].reset();
}

bool WindowManager::isWithin(WindowHandle inner, WindowHandle ancestor) {
    for (Window* window = find(inner); window != nullptr; window = find(window->parent)) {
        if (window->handle == ancestor) return true;
        if (!window->isChild()) break;
    }
    return false;
}

Window* WindowManager::topLevelOf(Window& window) {
    Window* at = &window;
    while (at != nullptr && at->isChild()) at = find(at->parent);
    return at;
}

Rect WindowManager::clientBounds(const Window& window) const {
    return frameInsets(window).client(window.bounds);
}

Rect WindowManager::clientClip(const Window& window) {
    Rect clip = clientBounds(window);
    for (Window* parent = window.isChild() ? find(window.parent) : nullptr; parent != nullptr;
         parent = parent->isChild() ? find(parent->parent) : nullptr) {
        clip = clip.intersect(clientBounds(*parent));
    }
    return clip;
}

DrawTarget WindowManager::drawTargetOf(Window& window) {
    Window* top = topLevelOf(window);
    if (top == nullptr || top->surface == nullptr) return {};
    const Point surfaceOnScreen{top->bounds.left, top->bounds.top};
    const Rect client = clientBounds(window);
    return DrawTarget{
        top->surface.get(),
        {client.left - surfaceOnScreen.x, client.top - surfaceOnScreen.y},
        // Drawing clips to this alone, so it lies within the surface too.
        clientClip(window).offset(-surfaceOnScreen.x, -surfaceOnScreen.y).intersect(top->surface->bounds()),
        surfaceOnScreen,
        &Compositor::instance(),
        SunkPictureWatch::instance().blackOf(top->surface.get())};
}

void WindowManager::shift(Window& window, int dx, int dy) {
    window.bounds = window.bounds.offset(dx, dy);
    for (WindowHandle child : childrenOf(window)) shift(*find(child), dx, dy);
}

std::vector<WindowHandle> WindowManager::childrenOf(const Window& parent) {
    std::vector<WindowHandle> children;
    for (WindowHandle child : parent.children) {
        if (!find(child)->destroying) children.push_back(child);
    }
    return children;
}

std::vector<WindowHandle> WindowManager::childrenOf(WindowHandle parent) {
    Window* window = find(parent);
    return window != nullptr ? childrenOf(*window) : std::vector<WindowHandle>{};
}

std::vector<Window*> WindowManager::visibleTopLevels() {
    std::vector<Window*> visible;
    for (WindowHandle handle : stacking_) {
        Window* window = find(handle);
        if (window != nullptr && window->visible()) visible.push_back(window);
    }
    return visible;
}

void WindowManager::raise(Window& window) {
    if (window.isChild()) return;
    forget(stacking_, window.handle);
    // A plain window goes just below the first topmost one; a topmost one on top.
    auto place = stacking_.end();
    if (!inTopmostBand(window)) {
        place = std::find_if(stacking_.begin(), stacking_.end(), [this](WindowHandle other) {
            Window* otherWindow = find(other);
            return otherWindow != nullptr && inTopmostBand(*otherWindow);
        });
    }
    stacking_.insert(place, window.handle);
}

bool WindowManager::inTopmostBand(const Window& window) {
    int depth = 0;
    for (const Window* at = &window; at != nullptr && depth < 64; at = find(at->owner), ++depth) {
        if (at->topmost()) return true;
    }
    return false;
}

Window* WindowManager::windowAt(Point point) {
    // A walk over the table as it stands: nothing here runs a window procedure.
    for (auto it = stacking_.rbegin(); it != stacking_.rend(); ++it) {
        Window* found = find(*it);
        if (found == nullptr || !found->visible() || !found->bounds.contains(point)) continue;
        // Descend into the visible child under the point, as deep as it goes.
        for (bool descended = true; descended;) {
            descended = false;
            for (WindowHandle handle : found->children) {
                Window* child = find(handle);
                // A group box only frames the controls inside it: the mouse
                // goes through it to them, or to the dialog around them.
                if (!child->destroying && child->visible() && child->bounds.contains(point) &&
                    controlKind(*child) != ControlKind::GroupBox) {
                    found = child;
                    descended = true;
                    break;
                }
            }
        }
        return found;
    }
    return nullptr;
}

Layer WindowManager::layerOf(const Window& window) {
    Layer layer;
    layer.window = window.handle.raw();
    layer.bounds = window.bounds;
    layer.surface = window.surface.get();
    layer.topmost = window.topmost();
    // Only the saver's window stays on top of everything over the whole screen.
    layer.saver = layer.topmost && window.bounds.containsRect(Rect::fromSize({}, Session::backend().screenSize()));
    layer.client = clientBounds(window);
    layer.caption = window.text;
    layer.resizable = (window.style & sizingFrameStyle) != 0;
    layer.dialog = (window.style & DS_MODALFRAME) != 0;
    if (Window* owner = find(window.owner)) {
        layer.owner = owner->handle.raw();
        if (owner->foreign) layer.foreignOwner = owner->foreignDisplayId;
    }
    return layer;
}

}  // namespace platform
