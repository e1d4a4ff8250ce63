// The default handling of window messages.
#include <algorithm>
#include <vector>

#include "platform/api/gdi.h"
#include "platform/api/user.h"
#include "platform/gdi/device_contexts.h"
#include "platform/kernel/text_functions.h"
#include "platform/runtime/api_call.h"
#include "platform/user/activation.h"
#include "platform/user/compositor.h"
#include "platform/user/controls/edit_text.h"
#include "platform/user/cursor_state.h"
#include "platform/user/default_handling.h"
#include "platform/user/key_state.h"
#include "platform/user/message_queue.h"
#include "platform/user/message_trace.h"
#include "platform/user/painting.h"
#include "platform/user/system_menu.h"
#include "platform/user/window_frame.h"
#include "platform/user/window_manager.h"
#include "platform/user/window_operations.h"

namespace platform {

namespace {

// Declared ahead because eraseBackground uses it before its definition.
Color brushColor(BrushHandle brush);

// Sends the command as a message instead of acting on it here, so the top-level window's own
// procedure sees WM_SYSCOMMAND before the default handling does.
void sendToTopLevel(Window& window, WPARAM command, LPARAM lParam) {
    Window* top = WindowManager::instance().topLevelOf(window);
    if (top != nullptr) sendMessage(*top, WM_SYSCOMMAND, command, lParam);
}

// Activates the next (or previous) of the program's own top-level windows
// that takes input; with a modal dialog up that is the dialog itself.
enum class SwitchDirection { Next, Previous };
void switchWindow(WindowHandle hwnd, SwitchDirection direction) {
    std::vector<Window*> candidates;
    for (Window* window : WindowManager::instance().visibleTopLevels()) {
        // Disabled windows are passed over, which is what keeps the switch from leaving a modal
        // dialog for the owner it disabled.
        if (window->enabled()) candidates.push_back(window);
    }
    // With one candidate or none there is nothing to switch to.
    if (candidates.size() < 2) return;
    auto at = std::find_if(candidates.begin(), candidates.end(), [hwnd](Window* w) { return w->handle == hwnd; });
    // A window that is not a candidate, for instance a disabled one, counts as standing at index
    // 0.
    size_t index = at != candidates.end() ? static_cast<size_t>(at - candidates.begin()) : 0;
    // Next steps down the list and Previous steps up, both wrapping round. The size is added
    // before subtracting because the index is unsigned: with three candidates and index 0, Next
    // gives (0 + 3 - 1) % 3 = 2 and Previous gives 1.
    size_t next = direction == SwitchDirection::Next ? (index + candidates.size() - 1) % candidates.size()
                                                     : (index + 1) % candidates.size();
    Activation::instance().activate(candidates[next]->handle);
    WindowManager::instance().raise(*candidates[next]);
    Compositor::instance().invalidate(candidates[next]->bounds);
}

// Returns 1 when the background was filled and 0 when the class has no brush, which tells the
// sender that erasing is still to be done.
LRESULT eraseBackground(Window& window, ContextHandle context) {
    const BrushHandle brush = window.windowClass != nullptr ? window.windowClass->background : BrushHandle{};
    if (brush.none()) return 0;
    const Rect client = WindowManager::instance().clientBounds(window);
    // The fill takes coordinates relative to the client area, so only the size of the client
    // bounds is used and the corner is 0, 0.
    DeviceContexts::instance().fill(context, Rect{0, 0, client.width(), client.height()}, brushColor(brush));
    return 1;
}

Color brushColor(BrushHandle brush) {
    // Stock brushes are numbered upwards from stockObjectBase, so the difference is the stock
    // index. Whatever matches none of the four cases is filled black.
    switch (brush.raw() - stockObjectBase) {
        case WHITE_BRUSH: return 0xFFFFFF;
        case LTGRAY_BRUSH: return 0xC0C0C0;
        case GRAY_BRUSH: return 0x808080;
        case DKGRAY_BRUSH: return 0x404040;
        default: return 0x000000;
    }
}

}  // namespace

// The platform's controls end up here for messages they do not handle, and so do programs through
// DefWindowProc. Several cases send a further message to a window instead of acting at once, so
// that its procedure can step in.
LRESULT defaultWindowProc(Window& window, UINT message, WPARAM wParam, LPARAM lParam) {
    const WindowHandle hwnd = window.handle;
    switch (message) {
        case WM_NCCREATE: {
            const CREATESTRUCT* create = FarPointer<CREATESTRUCT>(lParam);
            // A name can be a resource number in place of a pointer; reading that as a string
            // would follow a bad address. For an edit, the text stored here is what its WM_CREATE
            // then moves into its own buffer.
            if (create != nullptr && create->lpszName != nullptr && !IS_INTRESOURCE(create->lpszName)) {
                window.text = create->lpszName;
            }
            // Nonzero lets the creation go on; 0 would cancel it.
            return 1;
        }
        case WM_CLOSE: destroyWindow(window); return 0;
        case WM_NCACTIVATE:
            if (!window.isChild()) paintFrame(window, frameStateOf(wParam));
            return 1;
        case WM_ACTIVATE:
            // Only a top-level window being activated takes the focus; a program that handles
            // WM_ACTIVATE itself can put it on a child instead.
            if (wParam != WA_INACTIVE && !window.isChild()) Activation::instance().setFocus(hwnd);
            return 0;
        case WM_PAINT: paintByDefault(hwnd); return 0;
        case WM_ERASEBKGND: return eraseBackground(window, ContextHandle{wParam});
        // When the parent is a child too and leaves this to the default, it asks its own parent in
        // turn, so the outermost window decides first. A nonzero answer ends the search.
        case WM_SETCURSOR:
            // A child asks its parent first, which may set the shape for it.
            if (window.isChild() && !window.parent.none() &&
                sendMessage(window.parent, WM_SETCURSOR, wParam, lParam) != 0) {
                return TRUE;
            }
            // Then the class cursor, when the class has one; a class without
            // one leaves the cursor as the window procedure set it.
            if (window.windowClass != nullptr && !window.windowClass->cursor.none()) {
                CursorState::instance().set(window.windowClass->cursor);
                return TRUE;
            }
            return FALSE;
        case WM_SYSKEYDOWN:
            if (wParam == VK_F4 && KeyState::instance().down(VK_MENU)) {
                sendToTopLevel(window, SC_CLOSE, 0);
            } else if (wParam == VK_ESCAPE && KeyState::instance().down(VK_MENU)) {
                // Alt+Esc goes forward through the windows, and Shift with it goes back.
                sendToTopLevel(window, KeyState::instance().down(VK_SHIFT) ? SC_PREVWINDOW : SC_NEXTWINDOW, 0);
            }
            return 0;
        case WM_KEYDOWN:
            if (wParam == VK_ESCAPE && KeyState::instance().down(VK_CONTROL)) sendToTopLevel(window, SC_TASKLIST, 0);
            return 0;
        case WM_SYSCHAR:
            // Alt+Space: the space travels on as lParam, and SC_KEYMENU opens the system menu only
            // for that character.
            if (wParam == ' ') sendToTopLevel(window, SC_KEYMENU, ' ');
            return 0;
        case WM_SYSCOMMAND:
            switch (wParam) {
                case SC_CLOSE:
                    // A greyed Close entry takes the command away, from the keyboard too.
                    if (closeAllowed(hwnd)) sendMessage(hwnd, WM_CLOSE, 0, 0);
                    break;
                case SC_KEYMENU:
                    if (lParam == ' ') runSystemMenu(hwnd);
                    break;
                case SC_NEXTWINDOW: switchWindow(hwnd, SwitchDirection::Next); break;
                case SC_PREVWINDOW: switchWindow(hwnd, SwitchDirection::Previous); break;
                default:
                    // SC_TASKLIST: there is no task list of other programs to show here.
                    break;
            }
            return 0;
        case WM_SETTEXT: setWindowText(window, FarPointer<const char>(lParam)); return 1;
        case WM_GETTEXTLENGTH: return windowTextLength(window);
        case WM_GETTEXT: return copyWindowText(window, FarPointer<char>(lParam), wParam);
        default: return 0;
    }
}

// An edit empties window.text at creation, so its characters must come from its own buffer. In
// both cases capacity counts the closing zero: "Hello" with capacity 5 yields "Hell" and 4.
int copyWindowText(Window& window, char* buffer, int capacity) {
    if (isEdit(window.handle)) return copyEditText(window.handle, buffer, capacity);
    return copyText(buffer, capacity, window.text.c_str());
}

int windowTextLength(Window& window) {
    if (isEdit(window.handle)) return static_cast<int>(editTextLength(window.handle));
    return static_cast<int>(window.text.size());
}

void setWindowText(Window& window, const char* text) {
    if (isEdit(window.handle)) {
        setEditText(window.handle, text);
        return;
    }
    window.text = text != nullptr ? text : "";
    // A top-level window shows its text in the frame, so the frame is painted at once in its
    // present state. A child shows it in its client area, which is marked for repainting.
    if (!window.isChild()) {
        paintFrame(window, window.frameState);
    } else {
        invalidateWindow(window);
    }
}

}  // namespace platform

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return platform::ApiCall::run(
        "DefWindowProc", "%s", "%d",
        [=]() __attribute__((always_inline)) {
            // The handle is looked up on each call, and one that names no window gives 0.
            platform::Window* window = platform::WindowManager::instance().find(platform::WindowHandle{hwnd});
            return window != nullptr ? platform::defaultWindowProc(*window, message, wParam, lParam) : 0;
        },
        platform::TracedMessage{hwnd, message, wParam, lParam});
}
