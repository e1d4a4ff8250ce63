// BUTTON: push buttons (the default one with its second ring), automatic
// check boxes and group boxes.
#include <map>

#include "platform/api/dialogs.h"
#include "platform/api/user.h"
#include "platform/look/look_button.h"
#include "platform/look/look_check_box.h"
#include "platform/user/activation.h"
#include "platform/user/client_painter.h"
#include "platform/user/controls/control_classes.h"
#include "platform/user/default_handling.h"
#include "platform/user/dialog_fonts.h"
#include "platform/user/dialog_manager.h"
#include "platform/user/input_router.h"
#include "platform/user/message_queue.h"
#include "platform/user/painting.h"
#include "platform/user/window_manager.h"
#include "platform/user/window_operations.h"

namespace platform {

namespace {

// What a button remembers between messages. A held mouse button and a held space key share
// pressed, so the release of either, or the loss of focus, ends it.
struct ButtonState {
    bool pressed = false;
    bool checked = false;
    bool showsDefault = false;
};

// Looking up a handle with [] adds an entry with all three flags false, so no caller has to test
// for one; WM_NCDESTROY takes it out.
std::map<WindowHandle, ButtonState>& buttons() {
    static std::map<WindowHandle, ButtonState> all;
    return all;
}

void paintButton(Window& window, const ButtonState& state) {
    ClientPainter painter(&window);
    const Font* font = DialogFonts::instance().normal();
    if (painter.canvas() == nullptr || font == nullptr) return;
    const look::Canvas& canvas = *painter.canvas();
    const bool focused = Activation::instance().focus() == window.handle;
    const look::Enablement enablement = window.enabled() ? look::Enablement::Enabled : look::Enablement::Disabled;
    const look::Focus focus = focused && window.enabled() ? look::Focus::Focused : look::Focus::Unfocused;
    switch (controlKind(window)) {
        case ControlKind::PushButton: {
            look::ButtonState look;
            look.kind = state.showsDefault ? look::ButtonKind::Default : look::ButtonKind::Normal;
            look.press = state.pressed ? look::Press::Pressed : look::Press::Released;
            look.focus = focus;
            look.enablement = enablement;
            // The corners keep what is beneath: the dialog's background.
            canvas.fill(painter.client(), look::dialogBackground);
            look::drawPushButton(canvas, painter.client(), window.text, *font, look);
            break;
        }
        case ControlKind::CheckBox:
            canvas.fill(painter.client(), look::dialogBackground);
            look::drawCheckBox(canvas, painter.client(), window.text, *font,
                               state.checked ? look::CheckState::Checked : look::CheckState::Unchecked, focus,
                               enablement);
            break;
        case ControlKind::GroupBox: look::drawGroupBox(canvas, painter.client(), window.text, *font, enablement); break;
        default: break;
    }
}

// Repaints only on a real change: the key-down messages that repeat while space is held invalidate
// nothing after the first.
void setPressed(WindowHandle hwnd, bool pressed) {
    ButtonState& state = buttons()[hwnd];
    if (state.pressed == pressed) return;
    state.pressed = pressed;
    invalidateWindow(hwnd);
}

}  // namespace

// The common end of a mouse click and a space press. A disabled button or a group box does
// nothing.
void clickButton(WindowHandle button) {
    Window* window = WindowManager::instance().find(button);
    if (window == nullptr || !window->enabled()) return;
    const ControlKind kind = controlKind(button);
    if (kind == ControlKind::GroupBox) return;
    if (kind == ControlKind::CheckBox) {
        // Toggled before the parent is told, so that BM_GETCHECK from its WM_COMMAND handler gives
        // the new state.
        buttons()[button].checked = !buttons()[button].checked;
        invalidateWindow(button);
    }
    // The parent's handler may destroy the button, so this comes last and nothing after it touches
    // the window.
    sendMessage(window->parent, WM_COMMAND, window->id, MAKELPARAM(button.raw(), BN_CLICKED));
}

void setButtonDefault(Window& button, bool isDefault) {
    if (controlKind(button) != ControlKind::PushButton) return;
    ButtonState& state = buttons()[button.handle];
    if (state.showsDefault == isDefault) return;
    state.showsDefault = isDefault;
    invalidateWindow(button);
}

LRESULT buttonControlProc(Window& window, UINT message, WPARAM wParam, LPARAM lParam) {
    const WindowHandle hwnd = window.handle;
    switch (message) {
        // The low four bits of the style hold the button's type, so the comparison ignores other
        // style flags such as WS_VISIBLE.
        case WM_CREATE: buttons()[hwnd].showsDefault = (window.style & 0x0F) == BS_DEFPUSHBUTTON; return 0;
        case WM_PAINT:
            paintButton(window, buttons()[hwnd]);
            // Validated even when nothing could be painted, or the window would go on being sent
            // WM_PAINT.
            validateWindow(window);
            return 0;
        case WM_LBUTTONDOWN:
            if (controlKind(window) == ControlKind::GroupBox || !window.enabled()) return 0;
            if (Activation::instance().focus() != hwnd) focusWindow(window);
            setPressed(hwnd, true);
            // With the capture, the release arrives here even when the pointer has left the button
            // by then.
            InputRouter::instance().capture(hwnd);
            return 0;
        case WM_LBUTTONUP: {
            ButtonState& state = buttons()[hwnd];
            // Done before the test below: a press that a focus loss took back still leaves the
            // capture to let go of.
            InputRouter::instance().capture(WindowHandle{});
            if (!state.pressed) return 0;
            setPressed(hwnd, false);
            // A release outside the button takes the press back.
            POINT at{static_cast<INT>(LOWORD(lParam)), static_cast<INT>(HIWORD(lParam))};
            // The far edges are outside: with a width of 60, x from 0 to 59 clicks and 60 does
            // not.
            if (at.x >= 0 && at.y >= 0 && at.x < window.bounds.width() && at.y < window.bounds.height()) {
                clickButton(hwnd);
            }
            return 0;
        }
        case WM_KEYDOWN:
            if (wParam == VK_SPACE && controlKind(window) != ControlKind::GroupBox) setPressed(hwnd, true);
            return 0;
        case WM_KEYUP:
            // Space that went down while another control had the focus finds no press here and
            // clicks nothing.
            if (wParam == VK_SPACE && buttons()[hwnd].pressed) {
                setPressed(hwnd, false);
                clickButton(hwnd);
            }
            return 0;
        case BM_GETCHECK: return buttons()[hwnd].checked ? 1 : 0;
        case BM_SETCHECK:
            // Sets the mark without a WM_COMMAND, so a dialog filling in its check boxes gets no
            // click for it.
            buttons()[hwnd].checked = wParam != 0;
            invalidateWindow(hwnd);
            return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            // Taken back so that a release after the focus has gone clicks nothing.
            if (message == WM_KILLFOCUS) setPressed(hwnd, false);
            invalidateWindow(hwnd);
            // The ring of the default button goes to a push button with the
            // focus, and back to the dialog's default when the focus leaves.
            refreshDefaultButton(window.parent);
            return 0;
        // Without this, a later window given the same handle would start with the old pressed and
        // checked flags.
        case WM_NCDESTROY: buttons().erase(hwnd); return 0;
        default: return defaultWindowProc(window, message, wParam, lParam);
    }
}

}  // namespace platform
