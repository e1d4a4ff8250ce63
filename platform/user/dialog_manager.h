// Dialogs: made from templates (or, for message boxes, from a layout in
// pixels), run modally, and given the default handling of dialog windows.
#pragma once

#include <string>
#include <vector>

#include "platform/api/module.h"
#include "platform/backend/geometry.h"
#include "platform/runtime/handle.h"

namespace platform {

struct DialogItemLayout {
    INT id = 0;
    std::string className;
    DWORD style = 0;
    Rect bounds;  // the dialog's client pixels
    std::string text;
};

struct DialogLayout {
    DWORD style = 0;
    Rect bounds;  // screen pixels, frame included
    std::string caption;
    std::vector<DialogItemLayout> items;
};

// A template laid out in pixels through the dialog font's base units, placed
// relative to the owner's client area.
DialogLayout dialogFromTemplate(const DIALOGRESOURCE& resource, WindowHandle owner);
// The module's template by name (an integer resource or a text), nullptr when none.
const DIALOGRESOURCE* findDialogTemplate(ModuleHandle instance, const char* name);

// Makes the hidden dialog and its controls and sends WM_INITDIALOG; 0 when
// it cannot be made (no font, no window).
WindowHandle createDialog(const DialogLayout& layout, WindowHandle owner, DLGPROC proc, ModuleHandle instance);
// Runs the dialog's modal loop with the owner disabled, then destroys it;
// the result given to EndDialog.
INT runModalDialog(WindowHandle dialog, WindowHandle owner);
bool endDialog(WindowHandle dialog, INT result);
bool isDialog(WindowHandle hwnd);
struct Window;

// The child with `id`, nullptr when none.
Window* dialogItem(WindowHandle dialog, INT id);

// The keys a dialog handles itself: Tab, Shift+Tab, Enter, Escape and
// mnemonics. True when the message was used up.
bool handleDialogKeys(WindowHandle dialog, const MSG& msg);
// Which way Tab moves: Shift+Tab goes back.
enum class TabDirection { Forwards, Backwards };
// The next (or previous) enabled, visible control with WS_TABSTOP, wrapping round.
WindowHandle nextTabStop(WindowHandle dialog, WindowHandle from, TabDirection direction);
// The id Enter presses: DM_GETDEFID's.
WORD defaultButtonId(WindowHandle dialog);
// Shows the ring of the default button on the right push button: the
// focused one, or else the dialog's default.
void refreshDefaultButton(WindowHandle dialog);

}  // namespace platform
