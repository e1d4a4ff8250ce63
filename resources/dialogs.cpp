// The dialog templates of the module: ids, classes, styles, places and
// sizes in dialog units, texts; controls in tab order.
#include "config/configure_dialog.h"
#include "password/change_password.h"
#include "password/password_dialogs.h"
#include "resources/resources.h"

// Lays out the four dialogs as constant tables: each template in moduleDialogs points to one of
// the item arrays and carries its length, and module.cpp puts that table and its count into the
// module definition. An item gives id, class, style, x, y, width, height and text. The styles
// below are shared by all four templates.
#define DIALOG_STYLE (WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT)

// The edit starts where the label ends (31 + 40 = 71), and Cancel ends flush with it (111 + 40 =
// 71 + 80).
static const DIALOGITEM getPasswordItems[] = {
    {-1, "STATIC", SS_LEFT | WS_GROUP, 31, 3, 140, 40,
     "The screen saver you are using is password protected.  You must type in the screen saver "
     "password to turn off the screen saver."},
    {ID_PASSWORD_LABEL, "STATIC", SS_LEFT | WS_GROUP, 31, 45, 40, 14, "Password:"},
    {ID_PASSWORD_EDIT, "EDIT", ES_PASSWORD | WS_BORDER | WS_TABSTOP, 71, 45, 80, 14, ""},
    {IDOK, "BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, 31, 66, 40, 14, "OK"},
    {IDCANCEL, "BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 111, 66, 40, 14, "Cancel"},
    {ID_PASSWORD_ICON, "STATIC", SS_ICON, 3, 3, 32, 32, ""},
};

// Reuses ID_PASSWORD_ICON from the password prompt; ids need to be unique only within one dialog.
static const DIALOGITEM invalidPasswordItems[] = {
    {ID_PASSWORD_ICON, "STATIC", SS_ICON, 3, 3, 0, 0, ""},
    {-1, "STATIC", SS_LEFT | WS_GROUP, 40, 3, 130, 40,
     "Incorrect password;\n\nCheck your screen saver password and try again."},
    {IDOK, "BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, 70, 50, 40, 14, "OK"},
};

// The box ends at x 9 + 101 = 110 and y 14 + 32 = 46, where the shadow strips start, so moving or
// resizing it means moving both strips. Set Password starts disabled.
static const DIALOGITEM configureItems[] = {
    {IDOK, "BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 9, 71, 40, 14, "OK"},
    {IDCANCEL, "BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 70, 71, 40, 14, "Cancel"},
    {ID_OPTIONS_GROUP, "BUTTON", BS_GROUPBOX, 9, 14, 101, 32, "Password Options"},
    // The group box's shadow, along its lower and right edges.
    {ID_GROUP_SHADOW_BOTTOM, "STATIC", SS_BLACKRECT, 11, 46, 101, 3, ""},
    {ID_GROUP_SHADOW_RIGHT, "STATIC", SS_BLACKRECT, 110, 22, 3, 27, ""},
    {ID_SET_PASSWORD, "BUTTON", BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, 43, 26, 59, 14, "Set Password..."},
    {ID_PROTECT_ON, "BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, 15, 29, 25, 10, "On"},
};

// Each label stands just before its edit because a static cannot take the focus: its & mnemonic
// passes to the next control.
static const DIALOGITEM changePasswordItems[] = {
    {ID_OLD_LABEL, "STATIC", SS_LEFT | WS_GROUP, 4, 3, 80, 14, "&Old Password:"},
    {ID_OLD_EDIT, "EDIT", ES_PASSWORD | WS_BORDER | WS_TABSTOP, 84, 3, 80, 14, ""},
    {ID_NEW_LABEL, "STATIC", SS_LEFT | WS_GROUP, 4, 21, 80, 14, "&New Password:"},
    {ID_NEW_EDIT, "EDIT", ES_PASSWORD | WS_BORDER | WS_TABSTOP, 84, 21, 80, 14, ""},
    {ID_RETYPE_LABEL, "STATIC", SS_LEFT | WS_GROUP, 4, 39, 80, 14, "&Retype New Password:"},
    {ID_RETYPE_EDIT, "EDIT", ES_PASSWORD | WS_BORDER | WS_TABSTOP, 84, 39, 80, 14, ""},
    {IDOK, "BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, 4, 59, 40, 14, "OK"},
    {ID_HELP, "BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 64, 59, 40, 14, "&Help"},
    {IDCANCEL, "BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 124, 59, 40, 14, "Cancel"},
};

// The sizeof counts follow added or removed items, but work only on true arrays, not pointers.
const DIALOGRESOURCE moduleDialogs[] = {
    {DLG_CONFIGURE, DIALOG_STYLE | WS_VISIBLE, 91, 50, 121, 92, "Configure Sinkwell", "MS Sans Serif", 8,
     configureItems, sizeof(configureItems) / sizeof(configureItems[0])},
    {DLG_CHANGE_PASSWORD, DIALOG_STYLE, 8, 16, 174, 79, "Change Password", "MS Sans Serif", 8, changePasswordItems,
     sizeof(changePasswordItems) / sizeof(changePasswordItems[0])},
    {DLG_GET_PASSWORD, DIALOG_STYLE, 250, 175, 170, 96, "<name of screensaver>", "MS Sans Serif", 8,
     getPasswordItems, sizeof(getPasswordItems) / sizeof(getPasswordItems[0])},
    {DLG_INVALID_PASSWORD, DIALOG_STYLE, 8, 16, 174, 79, "<name of screen saver>", "MS Sans Serif", 8,
     invalidPasswordItems, sizeof(invalidPasswordItems) / sizeof(invalidPasswordItems[0])},
};

// Computed at compile time, so moduleDefinition can read it whatever order the files initialize
// in.
const UINT moduleDialogCount = sizeof(moduleDialogs) / sizeof(moduleDialogs[0]);
