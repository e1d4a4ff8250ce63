#include "config/configure_dialog.h"

#include "frame/saver_main.h"
#include "frame/settings_save.h"
#include "frame/texts.h"
#include "password/change_password.h"
#include "saver/saver_window.h"

INT protectFlag;

INT PrepareConfigureDialog(HINSTANCE instance)
{
    (void)instance;
    return 1;
}

INT RunConfigureDialog(HINSTANCE instance, INT ownerFlag)
{
    DLGPROC proc;
    HWND owner;

    proc = (DLGPROC)MakeProcInstance((FARPROC)SCREENSAVERCONFIGUREDIALOG, instance);
    if (proc == NULL)
        return 0;
    owner = ownerFlag != 0 ? GetActiveWindow() : 0;
    if (PrepareConfigureDialog(instance)) {
        saverWindow = 0;
        DialogBox(instance, MAKEINTRESOURCE(DLG_CONFIGURE), owner, proc);
    }
    FreeProcInstance((FARPROC)proc);
    return 1;
}

// The check box always shows the flag, and "Set Password..." is usable
// exactly while it is non-zero.
static void ShowProtection(HWND hDlg)
{
    CheckDlgButton(hDlg, ID_PROTECT_ON, (UINT)protectFlag);
    EnableWindow(GetDlgItem(hDlg, ID_SET_PASSWORD), (BOOL)protectFlag);
}

// Non-zero when the flag was written; else the user has been told.
static BOOL WriteProtection(HWND hDlg)
{
    char text[PROTECT_TEXT_CAPACITY];

    wsprintf(text, "%i", protectFlag);
    return SaveSetting(hDlg, saverSection, keyPasswordProtected, text);
}

// The change-password dialog stores its password itself; what it returns
// changes nothing here.
static void RunChangePassword(HWND hDlg)
{
    DLGPROC proc;

    proc = (DLGPROC)MakeProcInstance((FARPROC)DLGCHANGEPASSWORD, saverInstance);
    if (proc == NULL)
        return;
    DialogBox(saverInstance, MAKEINTRESOURCE(DLG_CHANGE_PASSWORD), hDlg, proc);
    FreeProcInstance((FARPROC)proc);
}

BOOL CALLBACK SCREENSAVERCONFIGUREDIALOG(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    switch (message) {
    case WM_INITDIALOG:
        LoadSaverTexts();
        protectFlag = (INT)GetPrivateProfileInt(saverSection, keyPasswordProtected, 0, settingsFileName);
        ShowProtection(hDlg);
        return 1;

    case WM_COMMAND:
        // Any command of a control counts, whatever its notification.
        if (wParam == ID_PROTECT_ON) {
            protectFlag ^= 1;
            ShowProtection(hDlg);
            return 0;
        }
        if (wParam > ID_PROTECT_ON)
            return 0;
        if (wParam == IDOK) {
            // A flag that could not be written keeps the dialog open, so
            // that the user can try again or cancel.
            if (WriteProtection(hDlg))
                EndDialog(hDlg, 1);
            return 1;
        }
        if (wParam == IDCANCEL) {
            EndDialog(hDlg, 0);
            return 1;
        }
        if (wParam == ID_SET_PASSWORD)
            RunChangePassword(hDlg);
        return 0;
    }
    return 0;
}
