// The full-screen saver window and the rules by which input wakes it.
#pragma once

#include "platform/api/platform.h"

#define SAVER_CLASS_NAME "WindowsScreenSaverClass"
#define SAVER_ICON 100

extern HWND saverWindow;
extern BOOL cursorCaptured;
extern POINT referenceCursor;
extern BOOL wakeCheckActive;

BOOL CreateSaverWindow(HINSTANCE instance, HINSTANCE previousInstance);
LRESULT SaverDefaultProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
