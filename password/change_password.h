// The change-password dialog: sets, changes or clears the stored password.
#pragma once

#include "platform/api/platform.h"

#define DLG_CHANGE_PASSWORD 2000

#define ID_OLD_LABEL 100
#define ID_NEW_LABEL 101
#define ID_RETYPE_LABEL 102
#define ID_OLD_EDIT 104
#define ID_NEW_EDIT 105
#define ID_RETYPE_EDIT 106
// Commands with a higher identifier are dropped before the OK, Cancel and edit tests, so a new
// control that needs handling must be numbered below this.
#define ID_HELP 109

#define HELP_TOPIC_CHANGE_PASSWORD 9000

// The scrambled text as read at dialog start; empty means first-password mode.
extern char storedPassword[];
extern INT helpOpened;
extern HWND oldPasswordEdit;
extern HWND newPasswordEdit;
extern HWND retypePasswordEdit;
extern HWND changeOkButton;
extern HWND oldPasswordLabel;
extern HWND newPasswordLabel;
extern HWND retypePasswordLabel;

BOOL CALLBACK DLGCHANGEPASSWORD(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
