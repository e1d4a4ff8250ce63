#include "password/change_password.h"

#include "frame/saver_main.h"
#include "frame/settings_save.h"
#include "frame/texts.h"
#include "password/password_dialogs.h"
#include "password/scrambler.h"

char storedPassword[PASSWORD_CAPACITY];
INT helpOpened;
HWND oldPasswordEdit;
HWND newPasswordEdit;
HWND retypePasswordEdit;
HWND changeOkButton;
HWND oldPasswordLabel;
HWND newPasswordLabel;
HWND retypePasswordLabel;

// Change mode while a password is stored; first-password mode otherwise.
static BOOL ChangeMode(void)
{
    return storedPassword[0] != '\0';
}

static void EnableNewPasswordFields(BOOL enable)
{
    EnableWindow(newPasswordEdit, enable);
    EnableWindow(newPasswordLabel, enable);
    EnableWindow(retypePasswordEdit, enable);
    EnableWindow(retypePasswordLabel, enable);
}

// Whether the edit holds any text; the text itself is wiped at once.
static BOOL EditHoldsText(HWND hDlg, INT id)
{
    char text[PASSWORD_CAPACITY];
    BOOL filled;

    GetDlgItemText(hDlg, id, text, PASSWORD_CAPACITY);
    filled = text[0] != '\0';
    WipeMemory(text, sizeof(text));
    return filled;
}

static void StartChangePassword(HWND hDlg)
{
    oldPasswordEdit = GetDlgItem(hDlg, ID_OLD_EDIT);
    newPasswordEdit = GetDlgItem(hDlg, ID_NEW_EDIT);
    retypePasswordEdit = GetDlgItem(hDlg, ID_RETYPE_EDIT);
    changeOkButton = GetDlgItem(hDlg, IDOK);
    oldPasswordLabel = GetDlgItem(hDlg, ID_OLD_LABEL);
    newPasswordLabel = GetDlgItem(hDlg, ID_NEW_LABEL);
    retypePasswordLabel = GetDlgItem(hDlg, ID_RETYPE_LABEL);
    PostMessage(oldPasswordEdit, EM_LIMITTEXT, PASSWORD_LIMIT, 0);
    PostMessage(newPasswordEdit, EM_LIMITTEXT, PASSWORD_LIMIT, 0);
    PostMessage(retypePasswordEdit, EM_LIMITTEXT, PASSWORD_LIMIT, 0);
    GetPrivateProfileString(sharedSection, keyPassword, "", storedPassword, PASSWORD_CAPACITY, settingsFileName);
    if (ChangeMode()) {
        EnableNewPasswordFields(FALSE);
        SetFocus(oldPasswordEdit);
    } else {
        EnableWindow(oldPasswordEdit, FALSE);
        EnableWindow(oldPasswordLabel, FALSE);
        SendMessage(hDlg, DM_SETDEFID, IDCANCEL, 0);
        EnableWindow(changeOkButton, FALSE);
        SetFocus(newPasswordEdit);
    }
}

// Any text in the old-password edit opens the new-password fields; it is
// checked only on OK.
static void OldTextRule(HWND hDlg)
{
    EnableNewPasswordFields(EditHoldsText(hDlg, ID_OLD_EDIT));
}

static void NewTextRule(HWND hDlg)
{
    BOOL filled;

    filled = EditHoldsText(hDlg, ID_NEW_EDIT);
    if (ChangeMode()) {
        EnableWindow(changeOkButton, TRUE);
        return;
    }
    SendMessage(hDlg, DM_SETDEFID, filled ? IDOK : IDCANCEL, 0);
    EnableWindow(changeOkButton, filled);
}

static void CloseHelp(HWND hDlg)
{
    if (helpOpened != 0)
        WinHelp(hDlg, helpFileName, HELP_QUIT, 0);
}

static void RequestHelp(HWND hDlg)
{
    helpOpened = WinHelp(hDlg, helpFileName, HELP_CONTEXT, HELP_TOPIC_CHANGE_PASSWORD);
    if (helpOpened == 0)
        MessageBox(hDlg, textNoHelpMemory, dialogCaption, MB_OK);
}

// OK: the old password (in change mode), then the two new texts as typed;
// on success the scrambled new password is written at once.
static BOOL StorePassword(HWND hDlg)
{
    char oldText[PASSWORD_CAPACITY];
    char newText[PASSWORD_CAPACITY];
    char retyped[PASSWORD_CAPACITY];
    BOOL stored;

    stored = FALSE;
    GetDlgItemText(hDlg, ID_OLD_EDIT, oldText, PASSWORD_CAPACITY);
    ScramblePassword(oldText);
    GetDlgItemText(hDlg, ID_NEW_EDIT, newText, PASSWORD_CAPACITY);
    GetDlgItemText(hDlg, ID_RETYPE_EDIT, retyped, PASSWORD_CAPACITY);
    if (ChangeMode() && lstrcmpi(oldText, storedPassword) != 0) {
        MessageBox(hDlg, textOldPasswordWrong, captionChangePassword, MB_ICONHAND);
        SetDlgItemText(hDlg, ID_NEW_EDIT, "");
        SetDlgItemText(hDlg, ID_RETYPE_EDIT, "");
        SetDlgItemText(hDlg, ID_OLD_EDIT, "");
        SetFocus(oldPasswordEdit);
    } else if (lstrcmpi(newText, retyped) != 0) {
        MessageBox(hDlg, textPasswordsDiffer, captionChangePassword, MB_ICONHAND);
        SetDlgItemText(hDlg, ID_NEW_EDIT, "");
        SetDlgItemText(hDlg, ID_RETYPE_EDIT, "");
        SetFocus(newPasswordEdit);
    } else {
        // The dialog ends only once the password is written; a failed write
        // leaves it open with the fields as typed, to try again or cancel.
        ScramblePassword(newText);
        if (SaveSetting(hDlg, sharedSection, keyPassword, newText)) {
            EndDialog(hDlg, 1);
            CloseHelp(hDlg);
            stored = TRUE;
        }
    }
    WipeMemory(oldText, sizeof(oldText));
    WipeMemory(newText, sizeof(newText));
    WipeMemory(retyped, sizeof(retyped));
    return stored;
}

BOOL CALLBACK DLGCHANGEPASSWORD(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    if (message == WM_INITDIALOG) {
        StartChangePassword(hDlg);
        return 0;  // the focus is set
    }
    if (message == WM_COMMAND) {
        // Commands go by the control alone: every notification of an edit
        // (a change, the focus coming or going) runs that edit's rule.
        if (wParam == ID_HELP) {
            RequestHelp(hDlg);
            return 0;
        }
        if (wParam > ID_HELP)
            return 0;
        if (wParam == IDOK)
            return StorePassword(hDlg);
        if (wParam == IDCANCEL) {
            EndDialog(hDlg, 0);
            CloseHelp(hDlg);
        } else if (wParam == ID_OLD_EDIT) {
            OldTextRule(hDlg);
        } else if (wParam == ID_NEW_EDIT) {
            NewTextRule(hDlg);
        }
        return 0;
    }
    // Without a registered help message (0) there is nothing to answer: the
    // dialog's own loop sends WM_NULL, which must not open help.
    if (helpMessage != 0 && message == helpMessage)
        RequestHelp(hDlg);
    return 0;
}
