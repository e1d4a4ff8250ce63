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

namespace {

constexpr HWND firstHandle = 0x0100;
constexpr size_t windowCapacity = 1024;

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
        size_t slot = (nextHandle_ + tries) % windowCapacity;
        if (windows_[slot] != nullptr) continue;
        nextHandle_ = static_cast<HWND>((slot + 1) % windowCapacity);
        window.handle = static_cast<HWND>(firstHandle + slot);
        windows_[slot] = std::make_unique<Window>(std::move(window));
        Window* added = windows_[slot].get();
        if (added->isChild()) {
            find(added->parent)->children.push_back(added->handle);
        } else {
            stacking_.push_back(added->handle);
            raise(added->handle);
        }
        return added;
    }
    return nullptr;
}

void WindowManager::remove(HWND handle) {
    Window* window = find(handle);
    if (window == nullptr) return;
    if (Window* parent = window->isChild() ? find(window->parent) : nullptr) {
        parent->children.erase(std::remove(parent->children.begin(), parent->children.end(), handle),
                               parent->children.end());
    }
    stacking_.erase(std::remove(stacking_.begin(), stacking_.end(), handle), stacking_.end());
    windows_[handle - firstHandle].reset();
}

Window* WindowManager::find(HWND handle) {
    if (handle < firstHandle || static_cast<size_t>(handle - firstHandle) >= windows_.size()) {
        return nullptr;
    }
    return windows_[handle - firstHandle].get();
}

bool WindowManager::isWithin(HWND hwnd, HWND ancestor) {
    for (Window* window = find(hwnd); window != nullptr; window = find(window->parent)) {
        if (window->handle == ancestor) return true;
        if (!window->isChild()) break;
    }
    return false;
}

Window* WindowManager::topLevelOf(HWND handle) {
    Window* window = find(handle);
    return window != nullptr ? topLevelOf(*window) : nullptr;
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
    return DrawTarget{top->surface.get(),
                      {client.left - surfaceOnScreen.x, client.top - surfaceOnScreen.y},
                      clientClip(window).offset(-surfaceOnScreen.x, -surfaceOnScreen.y),
                      surfaceOnScreen,
                      &Compositor::instance(),
                      SunkPictureWatch::instance().blackOf(top->surface.get())};
}

void WindowManager::shift(Window& window, int dx, int dy) {
    window.bounds = window.bounds.offset(dx, dy);
    for (HWND child : childrenOf(window.handle)) shift(*find(child), dx, dy);
}

std::vector<HWND> WindowManager::childrenOf(HWND parent) {
    std::vector<HWND> children;
    if (Window* window = find(parent)) {
        for (HWND child : window->children) {
            if (!find(child)->destroying) children.push_back(child);
        }
    }
    return children;
}

std::vector<Window*> WindowManager::visibleTopLevels() {
    std::vector<Window*> visible;
    for (HWND handle : stacking_) {
        Window* window = find(handle);
        if (window != nullptr && window->visible()) visible.push_back(window);
    }
    return visible;
}

void WindowManager::raise(HWND handle) {
    Window* window = find(handle);
    if (window == nullptr || window->isChild()) return;
    stacking_.erase(std::remove(stacking_.begin(), stacking_.end(), handle), stacking_.end());
    // A plain window goes just below the first topmost one; a topmost one on top.
    auto place = stacking_.end();
    if (!inTopmostBand(*window)) {
        place = std::find_if(stacking_.begin(), stacking_.end(), [this](HWND other) {
            Window* otherWindow = find(other);
            return otherWindow != nullptr && inTopmostBand(*otherWindow);
        });
    }
    stacking_.insert(place, handle);
}

bool WindowManager::inTopmostBand(const Window& window) {
    int depth = 0;
    for (const Window* at = &window; at != nullptr && depth < 64; at = find(at->owner), ++depth) {
        if (at->topmost()) return true;
    }
    return false;
}

HWND WindowManager::windowAt(Point point) {
    std::vector<Window*> topLevels = visibleTopLevels();
    for (auto it = topLevels.rbegin(); it != topLevels.rend(); ++it) {
        if (!(*it)->bounds.contains(point)) continue;
        HWND found = (*it)->handle;
        // Descend into the visible child under the point, as deep as it goes.
        for (bool descended = true; descended;) {
            descended = false;
            for (HWND child : childrenOf(found)) {
                Window* childWindow = find(child);
                // A group box only frames the controls inside it: the mouse
                // goes through it to them, or to the dialog around them.
                if (childWindow->visible() && childWindow->bounds.contains(point) &&
                    controlKind(child) != ControlKind::GroupBox) {
                    found = child;
                    descended = true;
                    break;
                }
            }
        }
        return found;
    }
    return 0;
}

Layer WindowManager::layerOf(const Window& window) {
    Layer layer;
    layer.window = window.handle;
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
        layer.owner = owner->handle;
        if (owner->foreign) layer.foreignOwner = owner->foreignDisplayId;
    }
    return layer;
}

}  // namespace platform
