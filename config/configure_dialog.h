// Configure mode: the configure dialog and its launcher.
#pragma once

#include "platform/api/platform.h"

#define DLG_CONFIGURE 2003

#define ID_OPTIONS_GROUP 105
#define ID_GROUP_SHADOW_BOTTOM 110
#define ID_GROUP_SHADOW_RIGHT 111
#define ID_SET_PASSWORD 112
#define ID_PROTECT_ON 113

// Holds at least "-32768" and the terminating zero.
#define PROTECT_TEXT_CAPACITY 8

extern INT protectFlag;

// Runs the configure dialog, owned by the active window when ownerFlag is
// non-zero; 0 when the dialog's procedure instance cannot be made, else 1.
INT RunConfigureDialog(HINSTANCE instance, INT ownerFlag);
// The saver's own step before the dialog: non-zero lets the dialog run.
INT PrepareConfigureDialog(HINSTANCE instance);
BOOL CALLBACK SCREENSAVERCONFIGUREDIALOG(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
