/*
 * Ties the STATIC, EDIT and BUTTON class names to their window procedures, and later works back
 * from a window's procedure and style to the kind of control it is. Both directions rest on the
 * same three procedures, so a new control class needs an entry in each.
 */
#include "platform/user/controls/control_classes.h"

#include "platform/api/dialogs.h"
#include "platform/user/window_manager.h"

namespace platform {

void registerControlClasses() {
    WindowManager& manager = WindowManager::instance();
    // STATIC stands for all three: it is added first, so finding it means an earlier call did the
    // work.
    if (manager.findClass("STATIC") != nullptr) return;
    manager.addClass(platformClass("STATIC", staticControlProc));
    manager.addClass(platformClass("EDIT", editControlProc));
    manager.addClass(platformClass("BUTTON", buttonControlProc));
}

ControlKind controlKind(WindowHandle hwnd) {
    const Window* window = WindowManager::instance().find(hwnd);
    return window != nullptr ? controlKind(*window) : ControlKind::Other;
}

ControlKind controlKind(const Window& window) {
    if (window.windowClass == nullptr) return ControlKind::Other;
    const WindowProcedure proc = window.windowClass->platformProc;
    if (proc == staticControlProc) return ControlKind::Static;
    if (proc == editControlProc) return ControlKind::Edit;
    if (proc != buttonControlProc) return ControlKind::Other;
    // The low four bits hold one button type, not separate flags: style 0x50010001 gives 1,
    // BS_DEFPUSHBUTTON, hence PushButton.
    switch (window.style & 0x0F) {
        case BS_PUSHBUTTON:
        case BS_DEFPUSHBUTTON: return ControlKind::PushButton;
        case BS_AUTOCHECKBOX: return ControlKind::CheckBox;
        case BS_GROUPBOX: return ControlKind::GroupBox;
        default: return ControlKind::Other;
    }
}

}  // namespace platform
