// The keys a dialog handles before its controls see them.
#include "platform/api/dialogs.h"
#include "platform/api/user.h"
#include "platform/gdi/text_layout.h"
#include "platform/kernel/case_mapping.h"
#include "platform/user/activation.h"
#include "platform/user/controls/control_classes.h"
#include "platform/user/dialog_manager.h"
#include "platform/user/key_state.h"
#include "platform/user/message_queue.h"
#include "platform/user/window_manager.h"

namespace platform {

namespace {

// An edit control gets its whole text selected along with the focus, so that typing replaces what
// was there.
void focusControl(WindowHandle control) {
    Activation::instance().setFocus(control);
    if (controlKind(control) == ControlKind::Edit) selectAllText(control);
}

// The command goes out even when no control has the id: Escape sends IDCANCEL to a dialog without
// a Cancel button too.
void command(WindowHandle dialog, WORD id) {
    sendMessage(dialog, WM_COMMAND, id, MAKELPARAM(handleOf(dialogItem(dialog, id)).raw(), BN_CLICKED));
}

// A control whose text marks `key` as its mnemonic: a label moves the focus
// to the control after it, a button is pressed.
bool activateMnemonic(WindowHandle dialog, uint8_t key) {
    // The key is put in upper case before the comparison, so "o" and "O" look for the same
    // mnemonic.
    const char wanted = static_cast<char>(upperCase1252(key));
    for (WindowHandle child : WindowManager::instance().childrenOf(dialog)) {
        Window* window = WindowManager::instance().find(child);
        // Hidden and disabled controls are passed over, so they can share a letter with a usable
        // one. Among usable controls the first in child order wins.
        if (!window->visible() || !window->enabled()) continue;
        if (parseMnemonic(window->text).key != wanted) continue;
        switch (controlKind(*window)) {
            case ControlKind::PushButton:
            case ControlKind::CheckBox:
                focusControl(child);
                clickButton(child);
                return true;
            case ControlKind::Static:
            case ControlKind::GroupBox: {
                // The search starts just after the label, which need not be a tab stop itself. The
                // key counts as used even when no control can take the focus.
                WindowHandle next = nextTabStop(dialog, child, TabDirection::Forwards);
                if (!next.none()) focusControl(next);
                return true;
            }
            // Other kinds, such as an edit control, hold text that is not a caption; a match there
            // is ignored and the search goes on.
            default: break;
        }
    }
    return false;
}

}  // namespace

bool handleDialogKeys(WindowHandle dialog, const MSG& msg) {
    // Messages for windows outside the dialog are left to the loop, which dispatches them as
    // usual.
    if (!WindowManager::instance().isWithin(WindowHandle{msg.hwnd}, dialog)) return false;
    KeyState& keys = KeyState::instance();
    const WindowHandle focus = Activation::instance().focus();
    switch (msg.message) {
        case WM_KEYDOWN:
            switch (msg.wParam) {
                case VK_TAB: {
                    const TabDirection direction =
                        keys.down(VK_SHIFT) ? TabDirection::Backwards : TabDirection::Forwards;
                    WindowHandle next = nextTabStop(dialog, focus, direction);
                    if (!next.none()) focusControl(next);
                    return true;
                }
                case VK_RETURN: {
                    // Enter presses the push button that has the focus; with the focus anywhere
                    // else it presses the dialog's default.
                    WORD id = controlKind(focus) == ControlKind::PushButton &&
                                      WindowManager::instance().isWithin(focus, dialog)
                                  ? WindowManager::instance().find(focus)->id
                                  : defaultButtonId(dialog);
                    const Window* button = dialogItem(dialog, id);
                    // A disabled button stops the command, yet Enter is still used up. An id
                    // without a control is sent all the same.
                    if (button == nullptr || button->enabled()) command(dialog, id);
                    return true;
                }
                case VK_ESCAPE:
                    // Ctrl+Escape asks for the task list and must not cancel the dialog.
                    if (keys.down(VK_CONTROL)) {
                        sendMessage(dialog, WM_SYSCOMMAND, SC_TASKLIST, 0);
                    } else {
                        command(dialog, IDCANCEL);
                    }
                    return true;
                default: return false;
            }
        case WM_CHAR:
            // Tab, Enter and Escape did their work as WM_KEYDOWN; their characters are used up
            // here so that the control with the focus does not get them as well.
            if (msg.wParam == '\t' || msg.wParam == '\r' || msg.wParam == 0x1B) return true;
            // Without Alt a mnemonic works only where typing means nothing else.
            if (controlKind(focus) != ControlKind::Edit && msg.wParam > ' ') {
                return activateMnemonic(dialog, static_cast<uint8_t>(msg.wParam));
            }
            return false;
        // Alt+Space is no mnemonic and goes on to be dispatched.
        case WM_SYSCHAR: return msg.wParam != ' ' && activateMnemonic(dialog, static_cast<uint8_t>(msg.wParam));
        default: return false;
    }
}

}  // namespace platform
