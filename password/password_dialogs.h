// The enter-password dialog and the invalid-password box.
#pragma once

#include "platform/api/platform.h"

#define DLG_GET_PASSWORD 2001
#define DLG_INVALID_PASSWORD 2002

#define ID_PASSWORD_LABEL 103
#define ID_PASSWORD_EDIT 107
#define ID_PASSWORD_ICON 108

// One more than PASSWORD_LIMIT, for the terminating zero: 20 typed characters fill all 21 bytes.
#define PASSWORD_CAPACITY 21
#define PASSWORD_LIMIT 20

// While TRUE, the enter-password dialog answers 0 to deactivation and window switching.
extern BOOL invalidBoxShowing;
extern BOOL invalidBoxCommanded;
extern DLGPROC invalidBoxProc;

BOOL CALLBACK DLGGETPASSWORD(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
BOOL CALLBACK DLGINVALIDPASSWORD(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
