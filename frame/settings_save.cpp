#include "frame/settings_save.h"

#include "frame/texts.h"

BOOL SaveSetting(HWND hDlg, LPCSTR section, LPCSTR key, LPCSTR value)
{
    char text[MESSAGE_TEXT_CAPACITY];

    // A departure from the classic saver, which ignored a failed write and
    // so left the user believing that the new setting held: a lost password
    // or protection flag leaves the screen unprotected.
    if (WritePrivateProfileString(section, key, value, settingsFileName))
        return TRUE;
    wsprintf(text, textSettingsNotSaved, (LPCSTR)settingsFileName);
    MessageBox(hDlg, text, dialogCaption, MB_ICONHAND);
    return FALSE;
}
