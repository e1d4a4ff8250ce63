// Dialog boxes, their controls, the system menu and message boxes.
#include "platform/api/dialogs.h"
#include "platform/api/user.h"
#include "platform/kernel/text_functions.h"
#include "platform/look/look_message_box.h"
#include "platform/runtime/api_call.h"
#include "platform/runtime/session.h"
#include "platform/user/controls/edit_text.h"
#include "platform/user/default_handling.h"
#include "platform/user/dialog_fonts.h"
#include "platform/user/dialog_manager.h"
#include "platform/user/icons.h"
#include "platform/user/message_queue.h"
#include "platform/user/system_menu.h"
#include "platform/user/window_frame.h"
#include "platform/user/window_manager.h"
#include "platform/user/window_operations.h"

using platform::ApiCall;
using platform::traceText;
using platform::WindowHandle;

namespace {

// The trace never shows a control's text: it may be a password.
constexpr const char* hiddenText = "<hidden>";

// OK, Enter, Escape and the close box all arrive as one of these two commands, and each ends the
// box with IDOK. WM_INITDIALOG gets FALSE, so createDialog sets no focus; restoreFocus finds the
// button when the box becomes active.
BOOL CALLBACK messageBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_COMMAND && (wParam == IDOK || wParam == IDCANCEL)) {
        platform::endDialog(WindowHandle{dialog}, IDOK);
        return TRUE;
    }
    return FALSE;
}

// Only the icon bits of the type are looked at. Any other icon kind gives no icon, and MessageBox
// then leaves out both the control and its space.
platform::IconHandle messageIcon(UINT type) {
    switch (type & 0x00F0) {
        case MB_ICONHAND: return platform::findIcon(platform::ModuleHandle{}, IDI_HAND);
        case MB_ICONEXCLAMATION: return platform::findIcon(platform::ModuleHandle{}, IDI_EXCLAMATION);
        default: return platform::IconHandle{};
    }
}

}  // namespace

// Returns only when the dialog has ended. -1 stands for a dialog that could not be made, and also
// for one destroyed without EndDialog.
INT DialogBox(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc) {
    ApiCall call("DialogBox", "0x%04X, %s, 0x%04X, %s", instance, traceText(name).c_str(), owner,
                 proc != nullptr ? "proc" : "NULL");
    const platform::ModuleHandle module{instance};
    const DIALOGRESOURCE* resource = platform::findDialogTemplate(module, name);
    // Tested before any window exists and before the owner is disabled, so a failure here leaves
    // nothing to undo.
    if (call.failureInjected() || resource == nullptr || proc == nullptr)
        return call.returns("%d", static_cast<INT>(-1));
    const WindowHandle ownerWindow{owner};
    const WindowHandle dialog =
        platform::createDialog(platform::dialogFromTemplate(*resource, ownerWindow), ownerWindow, proc, module);
    if (dialog.none()) return call.returns("%d", static_cast<INT>(-1));
    return call.returns("%d", platform::runModalDialog(dialog, ownerWindow));
}

// Marks the dialog as ended; DialogBox returns once control is back in its modal loop. FALSE means
// the handle is not a dialog's.
BOOL EndDialog(HWND dialog, INT result) {
    ApiCall call("EndDialog", "0x%04X, %d", dialog, result);
    return call.returns("%d", static_cast<BOOL>(platform::endDialog(WindowHandle{dialog}, result)));
}

// An unknown id goes through handleOf as a null window, so the caller must be ready for a handle
// that names no control.
HWND GetDlgItem(HWND dialog, INT id) {
    ApiCall call("GetDlgItem", "0x%04X, %d", dialog, id);
    return call.returns("0x%04X", platform::handleOf(platform::dialogItem(WindowHandle{dialog}, id)).raw());
}

INT GetDlgItemText(HWND dialog, INT id, LPSTR buffer, INT capacity) {
    ApiCall call("GetDlgItemText", "0x%04X, %d, %s, %d", dialog, id, hiddenText, capacity);
    platform::Window* control = platform::dialogItem(WindowHandle{dialog}, id);
    INT copied = 0;
    if (control != nullptr) {
        copied = static_cast<INT>(platform::copyWindowText(*control, buffer, capacity));
    } else if (buffer != nullptr && capacity > 0) {
        // Without the control the caller still gets a terminated, empty text, provided there is
        // room for one character.
        buffer[0] = '\0';
    }
    // The text may be a password, and so its length is no one's business.
    return call.returnsShown(copied, hiddenText);
}

void SetDlgItemText(HWND dialog, INT id, LPCSTR text) {
    ApiCall call("SetDlgItemText", "0x%04X, %d, %s", dialog, id, hiddenText);
    platform::Window* control = platform::dialogItem(WindowHandle{dialog}, id);
    // An id without a control is passed over silently; the function has no result to report it
    // with.
    if (control != nullptr) platform::setWindowText(*control, text);
}

void CheckDlgButton(HWND dialog, INT id, UINT check) {
    ApiCall call("CheckDlgButton", "0x%04X, %d, %u", dialog, id, check);
    platform::Window* control = platform::dialogItem(WindowHandle{dialog}, id);
    // The state is set by message, so the button's own procedure decides what the value means for
    // it.
    if (control != nullptr) platform::sendMessage(*control, BM_SETCHECK, check, 0);
}

LONG SendDlgItemMessage(HWND dialog, INT id, UINT message, WPARAM wParam, LPARAM lParam) {
    ApiCall call("SendDlgItemMessage", "0x%04X, %d, 0x%04X, 0x%04X, 0x%08X", dialog, id, message, wParam,
                 static_cast<DWORD>(lParam));
    platform::Window* control = platform::dialogItem(WindowHandle{dialog}, id);
    // 0 is also what a missing control gives, so a caller cannot tell that apart from a control
    // that answered 0.
    return call.returns("%d", control != nullptr ? platform::sendMessage(*control, message, wParam, lParam) : 0);
}

void SetWindowText(HWND hwnd, LPCSTR text) {
    // Looked up before the call is traced, because the trace has to know whether the text may be
    // shown.
    platform::Window* window = platform::WindowManager::instance().find(WindowHandle{hwnd});
    // A child window may be an edit control holding a password, and an unknown handle may have
    // been meant for one; only a top-level window's caption is written out.
    const bool secret = window == nullptr || window->isChild();
    ApiCall call("SetWindowText", "0x%04X, %s", hwnd, secret ? hiddenText : traceText(text).c_str());
    if (window != nullptr) platform::setWindowText(*window, text);
}

BOOL MoveWindow(HWND hwnd, INT x, INT y, INT width, INT height, BOOL repaint) {
    ApiCall call("MoveWindow", "0x%04X, %d, %d, %d, %d, %d", hwnd, x, y, width, height, repaint);
    // The window is redrawn where it lands in any case: its surface keeps its pixels.
    platform::Window* window = platform::WindowManager::instance().find(WindowHandle{hwnd});
    // `repaint` is traced but has no effect on the move.
    if (window != nullptr) platform::moveWindow(*window, x, y, width, height);
    return call.returns("%d", static_cast<BOOL>(window != nullptr));
}

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
    ApiCall call("GetSystemMenu", "0x%04X, %d", hwnd, revert);
    // A non-zero `revert` asks for the standard menu back; zero asks for a copy belonging to this
    // window, which the caller can change.
    const platform::SystemMenuRequest request =
        revert != 0 ? platform::SystemMenuRequest::Revert : platform::SystemMenuRequest::OwnCopy;
    return call.returns("0x%04X", platform::systemMenuOf(WindowHandle{hwnd}, request).raw());
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    ApiCall call("EnableMenuItem", "0x%04X, 0x%04X, 0x%04X", menu, item, flags);
    return call.returns("%d", static_cast<BOOL>(platform::setMenuItemFlags(platform::MenuHandle{menu}, item, flags)));
}

// Builds a DialogLayout in pixels instead of reading a template, then takes the same way as
// DialogBox: createDialog, then runModalDialog.
INT MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    ApiCall call("MessageBox", "0x%04X, %s, %s, 0x%04X", owner, traceText(text).c_str(), traceText(caption).c_str(),
                 type);
    platform::DialogFonts& fonts = platform::DialogFonts::instance();
    // Checked first because the measurements below dereference the fonts. Once the normal font is
    // there, bold() is never null either, since it falls back to the normal one.
    if (fonts.normal() == nullptr) return call.returns("%d", static_cast<INT>(0));
    const platform::IconHandle icon = messageIcon(type);
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    // Like the one in dialogFromTemplate, this window is never created and only carries the style,
    // so that the frame is known before the layout.
    platform::Window probe;
    probe.style = style;
    const platform::look::FrameMetrics frame = platform::frameInsets(probe);

    platform::look::MessageBoxRequest request;
    request.text = text != nullptr ? text : "";
    request.caption = caption != nullptr ? caption : "";
    request.screenWidth = platform::Session::backend().screenSize().width;
    request.frame = frame;
    // The layout is told whether there is an icon, so that it agrees with the controls added
    // below.
    request.icon = !icon.none() ? platform::look::MessageIcon::Shown : platform::look::MessageIcon::None;
    request.body = platform::look::textMetrics(*fonts.normal());
    request.baseUnits = fonts.baseUnits();
    request.title = platform::look::textMetrics(*fonts.bold());
    request.unit = fonts.lookUnit();
    request.captionHeight = platform::look::captionBarHeight(*fonts.bold(), request.unit);
    const platform::look::MessageBoxLayout parts = platform::look::layoutMessageBox(request);

    // A message box is centred on the screen.
    const platform::Size screen = platform::Session::backend().screenSize();
    // The layout gives the client size; the frame is added before centring, so that the whole
    // window is centred. On a 640 by 480 screen, a window of 300 by 120 goes to 170, 180.
    const platform::Size window = frame.window(parts.client);
    platform::DialogLayout layout;
    layout.style = style;
    layout.caption = request.caption;
    layout.bounds =
        platform::Rect::fromSize({(screen.width - window.width) / 2, (screen.height - window.height) / 2}, window);
    // The icon must be the first item, because it is found again below as the dialog's first
    // child.
    if (!icon.none()) layout.items.push_back({-1, "STATIC", SS_ICON | WS_CHILD | WS_VISIBLE, parts.icon, ""});
    // SS_NOPREFIX keeps an "&" in the message as a plain character instead of an underline for the
    // next one.
    layout.items.push_back(
        {-1, "STATIC", SS_LEFT | SS_NOPREFIX | WS_CHILD | WS_VISIBLE, parts.text, request.text.data()});
    // The only tab stop, and as a default push button it also makes IDOK the id that Enter
    // presses.
    layout.items.push_back({IDOK, "BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_CHILD | WS_VISIBLE, parts.button, "OK"});

    const WindowHandle ownerWindow{owner};
    const WindowHandle dialog = platform::createDialog(layout, ownerWindow, messageBoxProc, platform::programInstance);
    if (dialog.none()) return call.returns("%d", static_cast<INT>(0));
    // The icon can be set only once its control exists, and this is done while the box is still
    // hidden. Both icon and text have the id -1, so the control is taken by position, not by id.
    if (!icon.none()) {
        platform::Window* dialogWindow = platform::WindowManager::instance().find(dialog);
        const WindowHandle iconControl = platform::WindowManager::instance().childrenOf(*dialogWindow).front();
        platform::sendMessage(iconControl, STM_SETICON, icon.raw(), 0);
    }
    // The buttons and keys give IDOK. If the program quits while the box is open, the result is 0.
    return call.returns("%d", platform::runModalDialog(dialog, ownerWindow));
}
