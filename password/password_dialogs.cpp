#include "password/password_dialogs.h"

#include "frame/texts.h"
#include "password/scrambler.h"

BOOL invalidBoxShowing;
BOOL invalidBoxCommanded;
DLGPROC invalidBoxProc;

// Places the dialog in the middle of the screen; each half is its own
// truncating 16-bit division, so an odd size lands half a pixel to the right.
static void CentreOnScreen(HWND hDlg)
{
    RECT r;
    INT x;
    INT y;

    GetWindowRect(hDlg, &r);
    x = (INT)(GetSystemMetrics(SM_CXSCREEN) / 2 + (INT)(r.left - r.right) / 2);
    y = (INT)(GetSystemMetrics(SM_CYSCREEN) / 2 + (INT)(r.top - r.bottom) / 2);
    MoveWindow(hDlg, x, y, (INT)(r.right - r.left), (INT)(r.bottom - r.top), FALSE);
}

static void CloseWithoutPassword(HWND hDlg)
{
    GetSystemMenu(hDlg, TRUE);
    EndDialog(hDlg, 0);
}

// OK: the typed password, scrambled, against the stored one. A wrong one is
// not asked for again here: after the invalid-password box the dialog ends.
static BOOL CheckPassword(HWND hDlg, HINSTANCE instance)
{
    char typed[PASSWORD_CAPACITY];
    char stored[PASSWORD_CAPACITY];
    BOOL matched;

    GetDlgItemText(hDlg, ID_PASSWORD_EDIT, typed, PASSWORD_CAPACITY);
    GetPrivateProfileString(sharedSection, keyPassword, "", stored, PASSWORD_CAPACITY, settingsFileName);
    ScramblePassword(typed);
    matched = lstrcmpi(stored, typed) == 0;
    WipeMemory(typed, sizeof(typed));
    WipeMemory(stored, sizeof(stored));
    if (matched) {
        EndDialog(hDlg, 1);
        return 1;
    }

    invalidBoxShowing = TRUE;
    invalidBoxProc = (DLGPROC)MakeProcInstance((FARPROC)DLGINVALIDPASSWORD, instance);
    // Without the box's procedure instance there is no box to show; the
    // dialog still ends as after a wrong password.
    if (invalidBoxProc != NULL) {
        DialogBox(instance, MAKEINTRESOURCE(DLG_INVALID_PASSWORD), hDlg, invalidBoxProc);
        FreeProcInstance((FARPROC)invalidBoxProc);
        invalidBoxProc = NULL;
    }
    invalidBoxShowing = FALSE;
    CloseWithoutPassword(hDlg);
    return 0;
}

BOOL CALLBACK DLGGETPASSWORD(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    HINSTANCE instance;

    (void)lParam;
    instance = GetWindowWord(hDlg, GWW_HINSTANCE);
    switch (message) {
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
    case WM_NCACTIVATE:
        return wParam == 0 && !invalidBoxShowing;

    case WM_INITDIALOG:
        SendDlgItemMessage(hDlg, ID_PASSWORD_ICON, STM_SETICON, LoadIcon(NULL, IDI_EXCLAMATION), 0);
        SetWindowText(hDlg, dialogCaption);
        CentreOnScreen(hDlg);
        PostMessage(GetDlgItem(hDlg, ID_PASSWORD_EDIT), EM_LIMITTEXT, PASSWORD_LIMIT, 0);
        ShowWindow(hDlg, SW_SHOWNORMAL);
        EnableMenuItem(GetSystemMenu(hDlg, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_DISABLED | MF_GRAYED);
        return 1;

    case WM_COMMAND:
        if (wParam == IDOK)
            return CheckPassword(hDlg, instance);
        if (wParam == IDCANCEL)
            CloseWithoutPassword(hDlg);
        return 0;

    case WM_SYSCOMMAND:
        if (wParam == SC_NEXTWINDOW || wParam == SC_PREVWINDOW)
            return invalidBoxShowing ? 0 : (BOOL)hDlg;
        if (wParam == SC_CLOSE || wParam == SC_TASKLIST || wParam == SC_HOTKEY)
            return 1;
        return 0;
    }
    return 0;
}

BOOL CALLBACK DLGINVALIDPASSWORD(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    switch (message) {
    case WM_NCACTIVATE:
        return wParam == 0 && !invalidBoxCommanded;

    case WM_INITDIALOG:
        invalidBoxCommanded = FALSE;
        SendDlgItemMessage(hDlg, ID_PASSWORD_ICON, STM_SETICON, LoadIcon(NULL, IDI_HAND), 0);
        ShowWindow(hDlg, SW_SHOWNORMAL);
        SetWindowText(hDlg, dialogCaption);
        return 1;

    case WM_COMMAND:
        invalidBoxCommanded = TRUE;
        EndDialog(hDlg, 1);
        return 1;

    case WM_SYSCOMMAND:
        if (wParam == SC_NEXTWINDOW || wParam == SC_PREVWINDOW)
            return (BOOL)hDlg;
        if (wParam == SC_TASKLIST || wParam == SC_HOTKEY)
            return 1;
        return 0;
    }
    return 0;
}
