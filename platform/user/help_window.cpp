/*
 * Shows one help topic as wrapped, scrollable lines with a Close button, in a window that is
 * created on the first request and reused while it stays open. One static record holds the window,
 * its topic and the first visible line. The page layout is not stored: painting, keys and clicks
 * each compute it again from the current client size, so resizing needs no bookkeeping. Closing by
 * key, button or call destroys the window, and its last message clears the record, so that the
 * next request builds a new one.
 */
#include "platform/user/help_window.h"

#include <algorithm>

#include "platform/api/dialogs.h"
#include "platform/api/user.h"
#include "platform/look/look_frame.h"
#include "platform/look/look_help_page.h"
#include "platform/look/look_scroll_bar.h"
#include "platform/runtime/session.h"
#include "platform/user/activation.h"
#include "platform/user/client_painter.h"
#include "platform/user/compositor.h"
#include "platform/user/controls/control_classes.h"
#include "platform/user/default_handling.h"
#include "platform/user/dialog_fonts.h"
#include "platform/user/message_queue.h"
#include "platform/user/painting.h"
#include "platform/user/window_frame.h"
#include "platform/user/window_manager.h"
#include "platform/user/window_operations.h"

namespace platform {

namespace {

constexpr const char* helpClassName = "SinkwellHelp";
constexpr DWORD helpWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | sizingFrameStyle;
// The client area a new help window gets, in dialog units.
constexpr Size clientUnits{220, 150};
// The gap between the help window and the window that asked for it.
constexpr int besideGap = 8;

// A none `window` means that no help is open; the other fields have meaning only while it is set.
struct HelpState {
    WindowHandle window;
    WindowHandle closeButton;
    help::Topic topic;
    int top = 0;  // the first line shown
};

HelpState& state() {
    static HelpState current;
    return current;
}

// As wide as the caption bar is high without its two lines: 18 pixels with
// the 13-pixel font, the era's bar at 96 dpi.
int scrollBarWidth(const Font& bold) {
    const int unit = DialogFonts::instance().lookUnit();
    return look::captionBarHeight(bold, unit) - 2 * unit;
}

// Lines are measured with the same normal font that paintHelp draws with, so they break where the
// drawing expects. The window and both fonts are checked first; if one is absent, the caller gets
// a default page.
look::HelpPage pageOf(WindowHandle hwnd) {
    WindowManager& manager = WindowManager::instance();
    DialogFonts& fonts = DialogFonts::instance();
    Window* window = manager.find(hwnd);
    const Font* font = fonts.normal();
    if (window == nullptr || font == nullptr || fonts.bold() == nullptr) return {};
    const Rect client = manager.clientBounds(*window);
    look::HelpPageRequest request{Size{client.width(), client.height()}, fonts.baseUnits(), font->height(),
                                  scrollBarWidth(*fonts.bold())};
    return look::layoutHelpPage(request, state().topic.paragraphs,
                                [font](std::string_view text) { return font->textWidth(text); });
}

// The Close button follows the layout, which follows the window's size.
void placeCloseButton(const look::HelpPage& page) {
    Window* button = WindowManager::instance().find(state().closeButton);
    Window* window = WindowManager::instance().find(state().window);
    // The button does not exist yet while the window itself is being created, so a layout at that
    // stage has nothing to move.
    if (button == nullptr || window == nullptr) return;
    const Rect client = WindowManager::instance().clientBounds(*window);
    // Button bounds are in screen coordinates, the page's in client coordinates. With the client
    // area at (100, 80), a button laid out at (10, 120) is compared as (110, 200), but moveWindow
    // below gets (10, 120). The early return keeps a plain repaint from moving the button.
    if (button->bounds == page.closeButton.offset(client.left, client.top)) return;
    moveWindow(*button, page.closeButton.left, page.closeButton.top, page.closeButton.width(),
               page.closeButton.height());
}

void scrollTo(WindowHandle hwnd, int top) {
    const look::HelpPage page = pageOf(hwnd);
    const int clamped = std::clamp(top, 0, page.lastTop);
    if (clamped == state().top) return;
    state().top = clamped;
    invalidateWindow(hwnd);
}

void paintHelp(WindowHandle hwnd) {
    const look::HelpPage page = pageOf(hwnd);
    state().top = std::clamp(state().top, 0, page.lastTop);
    placeCloseButton(page);
    ClientPainter painter(WindowManager::instance().find(hwnd));
    const Font* font = DialogFonts::instance().normal();
    if (painter.canvas() == nullptr || font == nullptr) return;
    look::drawHelpPage(*painter.canvas(), painter.client(), page, state().top, *font);
}

// The keys of a reader: a line, a page, or the whole way up and down.
bool scrollByKey(WindowHandle hwnd, WPARAM key) {
    const look::HelpPage page = pageOf(hwnd);
    // A page step keeps one line of the old page in view: 10 visible lines move by 9. The minimum
    // of 1 keeps the key working in a window that shows one line or none.
    const int pageStep = std::max(1, page.visibleLines - 1);
    const int top = state().top;
    switch (key) {
        case VK_UP: scrollTo(hwnd, top - 1); return true;
        case VK_DOWN: scrollTo(hwnd, top + 1); return true;
        case VK_PRIOR: scrollTo(hwnd, top - pageStep); return true;
        case VK_NEXT: scrollTo(hwnd, top + pageStep); return true;
        case VK_HOME: scrollTo(hwnd, 0); return true;
        case VK_END: scrollTo(hwnd, page.lastTop); return true;
        default: return false;
    }
}

void scrollByClick(WindowHandle hwnd, Point at) {
    const look::HelpPage page = pageOf(hwnd);
    // Without a scroll bar there is nothing to hit, so the click is ignored.
    if (page.scrollBar.empty()) return;
    const look::ScrollBarParts parts = look::scrollBarParts(page.scrollBar, state().top, page.lastTop);
    const int pageStep = std::max(1, page.visibleLines - 1);
    switch (look::scrollRequestAt(parts, at)) {
        case look::ScrollRequest::LineUp: scrollTo(hwnd, state().top - 1); break;
        case look::ScrollRequest::LineDown: scrollTo(hwnd, state().top + 1); break;
        case look::ScrollRequest::PageUp: scrollTo(hwnd, state().top - pageStep); break;
        case look::ScrollRequest::PageDown: scrollTo(hwnd, state().top + pageStep); break;
        case look::ScrollRequest::None: break;
    }
}

LRESULT helpWindowProc(Window& window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The handle is copied because the helpers look the window up again by handle instead of
    // holding on to the reference.
    const WindowHandle hwnd = window.handle;
    switch (message) {
        case WM_PAINT:
            paintHelp(hwnd);
            // Done even when paintHelp returned early for want of a canvas or font, so the paint
            // request is settled either way.
            validateWindow(window);
            return 0;
        case WM_ERASEBKGND: return 1;  // the paint covers the whole client area
        case WM_KEYDOWN:
            if (scrollByKey(hwnd, wParam)) return 0;
            // Enter and Escape press Close, as in a dialog.
            if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
                // The window must not be used after this, so the case returns at once and skips
                // the default handling.
                destroyWindow(window);
                return 0;
            }
            return defaultWindowProc(window, message, wParam, lParam);
        case WM_LBUTTONDOWN:
            // The coordinates are signed 16-bit values: 0xFFFB means -5, and without the casts it
            // would be read as 65531.
            scrollByClick(hwnd, Point{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))});
            return 0;
        case WM_COMMAND:
            // The Close button is created with IDCANCEL as its id, so pressing it arrives here.
            if (wParam == IDCANCEL) destroyWindow(window);
            return 0;
        case WM_NCDESTROY:
            // Every way of closing ends here, which makes this the one place that forgets the
            // window, its button, topic and position. The comparison leaves the record alone when
            // it belongs to another window or to none.
            if (state().window == hwnd) state() = HelpState{};
            return defaultWindowProc(window, message, wParam, lParam);
        default: return defaultWindowProc(window, message, wParam, lParam);
    }
}

// Beside the window that asked, on the right where there is room, else on
// the left, and always on the screen; centred when nobody asked.
Point placeBeside(WindowHandle requester, Size size) {
    const Size screen = Session::backend().screenSize();
    Window* asking = WindowManager::instance().find(requester);
    // The requester may be a child window; the help goes beside the top-level window that contains
    // it.
    Window* top = asking != nullptr ? WindowManager::instance().topLevelOf(*asking) : nullptr;
    Point at{(screen.width - size.width) / 2, (screen.height - size.height) / 2};
    if (top != nullptr) {
        const Rect& beside = top->bounds;
        at.y = beside.top;
        // On a 640-pixel screen with a help window 300 wide, a requester spanning 50 to 250 gives
        // 250 + 8 + 300 = 558, which fits, so x is 258. One spanning 320 to 600 fails on the
        // right, but 320 - 8 - 300 = 12 fits on the left. One spanning 100 to 500 fits neither
        // way, and the help overlaps it at x = 340.
        if (beside.right + besideGap + size.width <= screen.width) {
            at.x = beside.right + besideGap;
        } else if (beside.left - besideGap - size.width >= 0) {
            at.x = beside.left - besideGap - size.width;
        } else {
            at.x = screen.width - size.width;
        }
    }
    // The outer max decides when the window is larger than the screen: 700 pixels on 640 gives
    // -60, then 0, so the left and top edges stay visible.
    at.x = std::max(0, std::min(at.x, screen.width - size.width));
    at.y = std::max(0, std::min(at.y, screen.height - size.height));
    return at;
}

WindowHandle createHelpWindow(const help::Topic& topic, WindowHandle requester) {
    WindowManager& manager = WindowManager::instance();
    // The class outlives the window, so it is added only the first time.
    if (manager.findClass(helpClassName) == nullptr) {
        manager.addClass(platformClass(helpClassName, helpWindowProc));
    }
    registerControlClasses();
    const Size base = DialogFonts::instance().baseUnits();
    // Never added to the window table; it only carries the style from which the frame's thickness
    // is worked out.
    Window probe;
    probe.style = helpWindowStyle;
    // A dialog unit is a quarter of the base width and an eighth of the base height; adding half
    // the divisor rounds to nearest. With a base of 7 by 13 the client area is 1542 / 4 = 385 by
    // 1954 / 8 = 244 pixels.
    const Size size = frameInsets(probe).window(
        Size{(clientUnits.width * base.width + 2) / 4, (clientUnits.height * base.height + 4) / 8});
    const Point at = placeBeside(requester, size);
    const WindowHandle hwnd = createWindow(0, helpClassName, topic.title.c_str(), helpWindowStyle, at.x, at.y,
                                           size.width, size.height, WindowHandle{}, 0, programInstance, nullptr);
    if (hwnd.none()) return WindowHandle{};
    // The record must be filled before pageOf is called, since the layout reads the paragraphs
    // from it.
    state().window = hwnd;
    state().topic = topic;
    state().top = 0;
    const look::HelpPage page = pageOf(hwnd);
    const Rect& button = page.closeButton;
    state().closeButton =
        createWindow(0, "BUTTON", "Close", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, button.left, button.top,
                     button.width(), button.height(), hwnd, IDCANCEL, programInstance, nullptr);
    if (state().closeButton.none()) {
        // This also clears the record through WM_NCDESTROY, so a failed attempt does not pass for
        // an open window.
        destroyWindow(hwnd);
        return WindowHandle{};
    }
    showWindow(hwnd, SW_SHOWNORMAL);
    // Showing the window runs window procedures, which may have destroyed it, so the handle is
    // looked up again before success is reported.
    return manager.find(hwnd) != nullptr ? hwnd : WindowHandle{};
}

}  // namespace

bool showHelpTopic(const help::Topic& topic, WindowHandle requester) {
    DialogFonts& fonts = DialogFonts::instance();
    // The layout needs both fonts, so the request is refused before any window is created or
    // changed.
    if (fonts.normal() == nullptr || fonts.bold() == nullptr) return false;
    const WindowHandle open = state().window;
    if (open.none()) return !createHelpWindow(topic, requester).none();
    // An open window keeps its place and size, and the requester is not consulted. The new topic
    // starts at its first line, not where the old one was scrolled to.
    state().topic = topic;
    state().top = 0;
    if (Window* window = WindowManager::instance().find(open)) {
        setWindowText(*window, topic.title.c_str());
        invalidateWindow(*window);
        WindowManager::instance().raise(*window);
        Compositor::instance().invalidate(window->bounds);
    }
    Activation::instance().activate(open);
    return true;
}

void closeHelpWindow() {
    // A second call does nothing, because destroying the window has already cleared the record.
    if (!state().window.none()) destroyWindow(state().window);
}

WindowHandle helpWindow() {
    return state().window;
}

int helpWindowFirstLine() {
    // Also 0 when no help window is open, because closing resets the record.
    return state().top;
}

}  // namespace platform
