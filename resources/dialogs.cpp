// The dialog templates of the module: ids, classes, styles, places and
// sizes in dialog units, texts; controls in tab order.
#include "password/password_dialogs.h"
#include "resources/resources.h"

#define DIALOG_STYLE (WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT)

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

static const DIALOGITEM invalidPasswordItems[] = {
    {ID_PASSWORD_ICON, "STATIC", SS_ICON, 3, 3, 0, 0, ""},
    {-1, "STATIC", SS_LEFT | WS_GROUP, 40, 3, 130, 40,
     "Incorrect password;\n\nCheck your screen saver password and try again."},
    {IDOK, "BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, 70, 50, 40, 14, "OK"},
};

const DIALOGRESOURCE moduleDialogs[] = {
    {DLG_GET_PASSWORD, DIALOG_STYLE, 250, 175, 170, 96, "<name of screensaver>", "MS Sans Serif", 8,
     getPasswordItems, sizeof(getPasswordItems) / sizeof(getPasswordItems[0])},
    {DLG_INVALID_PASSWORD, DIALOG_STYLE, 8, 16, 174, 79, "<name of screen saver>", "MS Sans Serif", 8,
     invalidPasswordItems, sizeof(invalidPasswordItems) / sizeof(invalidPasswordItems[0])},
};

const UINT moduleDialogCount = sizeof(moduleDialogs) / sizeof(moduleDialogs[0]);
