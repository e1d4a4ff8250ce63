// The control classes of dialogs: STATIC, EDIT and BUTTON, registered once
// when the first dialog is made.
#pragma once

#include "platform/api/types.h"
#include "platform/runtime/handle.h"

namespace platform {

struct Window;

void registerControlClasses();

LRESULT staticControlProc(Window& window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT editControlProc(Window& window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT buttonControlProc(Window& window, UINT message, WPARAM wParam, LPARAM lParam);

// What the dialog manager asks of a control.
enum class ControlKind { Static, Edit, PushButton, CheckBox, GroupBox, Other };
ControlKind controlKind(const Window& window);
// Other for no window.
ControlKind controlKind(WindowHandle hwnd);
// Selects all of an edit's text, as when the Tab key moves into it.
void selectAllText(WindowHandle edit);
// Presses a button as a click would: a check box toggles, then the parent
// hears WM_COMMAND.
void clickButton(WindowHandle button);
// Shows or stops showing a push button as the one Enter presses.
void setButtonDefault(Window& button, bool isDefault);

}  // namespace platform
