/*
 * Keeps the system menus that windows have asked for and runs the popup that shows one. The kept
 * menus record just whether Close is greyed; the entries themselves are a fixed table.
 * runSystemMenu creates the popup and loops on the shared message queue until handleMenuInput
 * marks the menu done, then sends the chosen command to the window as WM_SYSCOMMAND. Painting, hit
 * testing and input share the state behind openMenu, which is set only while that loop and the
 * popup's creation and removal run.
 */
#include "platform/user/system_menu.h"

#include <map>
#include <string>
#include <vector>

#include "platform/api/dialogs.h"
#include "platform/api/user.h"
#include "platform/gdi/text_layout.h"
#include "platform/kernel/case_mapping.h"
#include "platform/look/look_canvas.h"
#include "platform/look/look_colors.h"
#include "platform/user/client_painter.h"
#include "platform/user/default_handling.h"
#include "platform/user/dialog_fonts.h"
#include "platform/user/hooks.h"
#include "platform/user/input_router.h"
#include "platform/user/message_queue.h"
#include "platform/user/painting.h"
#include "platform/user/window_frame.h"
#include "platform/user/window_manager.h"
#include "platform/user/window_operations.h"

namespace platform {

namespace {

constexpr uint16_t firstMenu = 0x0F00;
constexpr const char* menuClassName = "#32768";

struct Entry {
    const char* label;  // with its '&'; nullptr for a separator
    const char* keys;
    UINT command;
};
// The order matters: runSystemMenu picks the entry lit at first by its index, 1 for Close and 3
// for Switch To.
const Entry entries[] = {
    {"&Move", "", SC_MOVE},
    {"&Close", "Alt+F4", SC_CLOSE},
    {nullptr, "", 0},
    {"S&witch To...", "Ctrl+Esc", SC_TASKLIST},
};
constexpr int entryCount = sizeof(entries) / sizeof(entries[0]);

// After setMenuItemFlags, closeFlags holds no bits but MF_GRAYED and MF_DISABLED; either one greys
// Close.
struct MenuState {
    WindowHandle window;
    UINT closeFlags = MF_ENABLED;
};
std::map<MenuHandle, MenuState>& menus() {
    static std::map<MenuHandle, MenuState> all;
    return all;
}

// Move is greyed in every menu and Close follows the flags. Of the other two, the separator is
// refused for its null label and Switch To is enabled.
bool entryEnabled(const MenuState& menu, const Entry& entry) {
    if (entry.command == SC_MOVE) return false;
    if (entry.command == SC_CLOSE) return (menu.closeFlags & (MF_GRAYED | MF_DISABLED)) == 0;
    return entry.label != nullptr;
}

// The open menu: which entry is lit, and what was chosen.
struct OpenMenu {
    WindowHandle popup;
    const MenuState* state = nullptr;
    int selected = 1;
    bool done = false;
    UINT chosen = 0;
};
// Points at a local of runSystemMenu and is null while no menu is open, which also keeps a second
// menu from opening inside the first.
OpenMenu* openMenu = nullptr;

// The look's pixel: the menu's lines and spacing grow with it on a fine screen.
int unit() {
    return DialogFonts::instance().lookUnit();
}

// With a font height of 16 and a unit of 1, a labelled entry is 21 high and a separator 9.
// Painting, hit testing and the popup's size must agree on this.
int entryHeight(const Font& font, const Entry& entry) {
    return entry.label != nullptr ? font.height() + 5 * unit() : 9 * unit();
}

void paintMenu(WindowHandle hwnd) {
    ClientPainter painter(WindowManager::instance().find(hwnd));
    const Font* font = DialogFonts::instance().normal();
    if (painter.canvas() == nullptr || font == nullptr || openMenu == nullptr) return;
    const look::Canvas& canvas = *painter.canvas();
    const Rect area = painter.client();
    canvas.fill(area, look::white);
    canvas.frame(area, look::black);
    const int u = canvas.unit();
    int y = area.top + u;
    for (int i = 0; i < entryCount; ++i) {
        const Entry& entry = entries[i];
        const int height = entryHeight(*font, entry);
        if (entry.label == nullptr) {
            // The line takes the fifth of the separator's nine units, leaving four above and four
            // below.
            canvas.fill(Rect{area.left + u, y + 4 * u, area.right - u, y + 5 * u}, look::black);
        } else {
            const bool lit = i == openMenu->selected;
            const bool enabled = entryEnabled(*openMenu->state, entry);
            Color text = enabled ? look::black : look::grayText;
            if (lit) {
                canvas.fill(Rect{area.left + u, y, area.right - u, y + height}, look::highlight);
                text = enabled ? look::highlightText : look::grayText;
            }
            MnemonicLabel label = parseMnemonic(entry.label);
            const int top = y + (height - font->height()) / 2;
            canvas.text(*font, {area.left + 16 * u, top}, label.text, text);
            if (label.index >= 0) {
                // The underline starts where the text before the mnemonic ends, measured in the
                // same font, and is as wide as the letter. A negative index means no underline.
                int left = area.left + 16 * u + font->textWidth(std::string_view(label.text).substr(0, label.index));
                int width = font->charWidth(static_cast<uint8_t>(label.text[label.index]));
                canvas.fill(Rect{left, top + font->ascent() + u, left + width, top + font->ascent() + 2 * u}, text);
            }
            canvas.text(*font, {area.right - 10 * u - font->textWidth(entry.keys), top}, entry.keys, text);
        }
        y += height;
    }
}

LRESULT menuWindowProc(Window& window, UINT message, WPARAM wParam, LPARAM lParam) {
    const WindowHandle hwnd = window.handle;
    switch (message) {
        case WM_PAINT:
            paintMenu(hwnd);
            // Without this the popup would stay marked, and the loop would get WM_PAINT for it
            // again and again.
            validateWindow(window);
            return 0;
        // Nothing needs erasing, since paintMenu fills the whole client area itself.
        case WM_ERASEBKGND: return 1;
        default: return defaultWindowProc(window, message, wParam, lParam);
    }
}

// Steps over separators but stops on greyed entries. Adding entryCount keeps the index from going
// negative: up from 0 gives (0 - 1 + 4) % 4 = 3, and down from 1 passes the separator at 2 to
// reach 3.
void moveSelection(int step) {
    for (int tries = 0; tries < entryCount; ++tries) {
        openMenu->selected = (openMenu->selected + step + entryCount) % entryCount;
        if (entries[openMenu->selected].label != nullptr) break;
    }
    invalidateWindow(openMenu->popup);
}

// A greyed entry, or the -1 that entryAt returns, changes nothing, so the menu stays open.
void choose(int index) {
    if (index < 0 || index >= entryCount || !entryEnabled(*openMenu->state, entries[index])) return;
    openMenu->chosen = entries[index].command;
    openMenu->done = true;
}

// Walks down the entries as paintMenu does, starting one unit below the popup's top edge. The
// point is in the same coordinates as the popup's bounds; separators and places outside the
// entries give -1.
int entryAt(const Window& popup, Point point) {
    const Font* font = DialogFonts::instance().normal();
    if (font == nullptr || !popup.bounds.contains(point)) return -1;
    int y = popup.bounds.top + unit();
    for (int i = 0; i < entryCount; ++i) {
        int height = entryHeight(*font, entries[i]);
        if (point.y >= y && point.y < y + height) return entries[i].label != nullptr ? i : -1;
        y += height;
    }
    return -1;
}

// The menu's own use of a message; false for what the loop dispatches as usual.
bool handleMenuInput(const MSG& msg) {
    switch (msg.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            switch (msg.wParam) {
                case VK_DOWN: moveSelection(1); return true;
                case VK_UP: moveSelection(-1); return true;
                case VK_RETURN: choose(openMenu->selected); return true;
                case VK_ESCAPE:
                case VK_MENU: openMenu->done = true; return true;
                // Any other key may be an entry's letter: it comes back as
                // the character below.
                default: InputRouter::instance().translate(msg); return true;
            }
        case WM_CHAR:
        case WM_SYSCHAR:
            // The typed character is put in upper case first, so "w" and "W" choose the same
            // entry. A letter that matches nothing is still swallowed.
            for (int i = 0; i < entryCount; ++i) {
                if (entries[i].label != nullptr &&
                    parseMnemonic(entries[i].label).key ==
                        static_cast<char>(upperCase1252(static_cast<uint8_t>(msg.wParam)))) {
                    choose(i);
                }
            }
            return true;
        case WM_KEYUP:
        case WM_SYSKEYUP: return true;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN: {
            Window* popup = WindowManager::instance().find(openMenu->popup);
            // The position stamped on the message by the queue is used rather than lParam, because
            // the message may belong to another window. A press outside the popup closes the menu
            // and goes no further.
            Point at{msg.pt.x, msg.pt.y};
            if (popup == nullptr || !popup->bounds.contains(at)) {
                openMenu->done = true;
            } else {
                choose(entryAt(*popup, at));
            }
            return true;
        }
        // Swallowed so that no window reacts to the mouse while the menu is open.
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP: return true;
        default: return false;
    }
}

}  // namespace

MenuHandle systemMenuOf(WindowHandle hwnd, SystemMenuRequest request) {
    const bool revert = request == SystemMenuRequest::Revert;
    auto& all = menus();
    for (auto& [handle, menu] : all) {
        if (menu.window != hwnd) continue;
        if (revert) {
            // Erasing ends the walk: the loop's iterator is no longer valid, so the function must
            // return at once.
            all.erase(handle);
            return MenuHandle{};
        }
        return handle;
    }
    if (revert || WindowManager::instance().find(hwnd) == nullptr) return MenuHandle{};
    // The count is just a first guess, which may be taken after a revert. With 0x0F00 to 0x0F02 in
    // use and 0x0F00 erased, the guess is 0x0F02, and the search moves on to 0x0F03.
    uint16_t number = static_cast<uint16_t>(firstMenu + all.size());
    while (all.count(MenuHandle{number}) != 0) ++number;
    all[MenuHandle{number}] = MenuState{hwnd, MF_ENABLED};
    return MenuHandle{number};
}

// Close is the one item that can be changed; another item or an unknown menu gives -1. The result
// is the previous flags, and other bits in flags are dropped.
int setMenuItemFlags(MenuHandle menu, UINT item, UINT flags) {
    auto found = menus().find(menu);
    if (found == menus().end() || item != SC_CLOSE) return -1;
    int previous = static_cast<int>(found->second.closeFlags);
    found->second.closeFlags = flags & (MF_GRAYED | MF_DISABLED);
    return previous;
}

bool closeAllowed(WindowHandle hwnd) {
    for (const auto& [handle, menu] : menus()) {
        if (menu.window == hwnd) return (menu.closeFlags & (MF_GRAYED | MF_DISABLED)) == 0;
    }
    // A window without a menu of its own kept here may be closed.
    return true;
}

void runSystemMenu(WindowHandle hwnd) {
    WindowManager& manager = WindowManager::instance();
    Window* window = manager.find(hwnd);
    const Font* font = DialogFonts::instance().normal();
    if (window == nullptr || font == nullptr || openMenu != nullptr || (window->style & WS_SYSMENU) == 0) return;
    if (manager.findClass(menuClassName) == nullptr) {
        manager.addClass(platformClass(menuClassName, menuWindowProc));
    }
    // The menu's own copy, when the window has one, says whether Close is greyed.
    static const MenuState defaultState;
    const MenuState* state = &defaultState;
    for (const auto& [handle, menu] : menus()) {
        if (menu.window == hwnd) state = &menu;
    }

    int width = 0;
    // Two units for the border, one above the entries and one below.
    int height = 2 * unit();
    for (const Entry& entry : entries) {
        if (entry.label != nullptr) {
            // The 40 units cover the 16 left of the label and the 10 right of the keys that
            // paintMenu leaves, and a gap of at least 14 between the two texts.
            width = std::max(
                width, font->textWidth(parseMnemonic(entry.label).text) + font->textWidth(entry.keys) + 40 * unit());
        }
        height += entryHeight(*font, entry);
    }
    look::FrameMetrics frame = frameInsets(*window);
    OpenMenu open;
    open.state = state;
    open.selected = entryEnabled(*state, entries[1]) ? 1 : 3;
    // Set before the popup exists, since its painting and input handling read the state through
    // this pointer.
    openMenu = &open;
    open.popup =
        createWindow(0, menuClassName, "", WS_POPUP, static_cast<INT>(window->bounds.left + frame.left - unit()),
                     static_cast<INT>(window->bounds.top + frame.top - unit()), static_cast<INT>(width),
                     static_cast<INT>(height), hwnd, 0, window->instance, nullptr);
    if (open.popup.none()) {
        openMenu = nullptr;
        return;
    }
    showWindow(open.popup, SW_SHOWNA);
    MessageQueue& queue = MessageQueue::instance();
    MSG msg;
    while (!open.done) {
        if (!queue.next(msg)) {
            // The quit was meant for the loop around this one, so it is posted again with its exit
            // code. Nothing has been chosen, so no command follows.
            queue.postQuit(static_cast<INT>(msg.wParam));
            break;
        }
        // Message filter hooks see the message before the menu does and can take it away.
        if (callMessageFilter(msg, MSGF_MENU)) continue;
        if (handleMenuInput(msg)) continue;
        InputRouter::instance().translate(msg);
        queue.dispatch(msg);
    }
    // The popup and openMenu are cleared away before the command is sent, so its handler can open
    // a menu again. The window is looked up anew because messages dispatched in the loop may have
    // destroyed it.
    destroyWindow(open.popup);
    openMenu = nullptr;
    if (open.chosen != 0 && manager.find(hwnd) != nullptr) sendMessage(hwnd, WM_SYSCOMMAND, open.chosen, 0);
}

}  // namespace platform
