#include "password/wake_gate.h"

#include "frame/texts.h"
#include "password/password_dialogs.h"

// Protection off: the saver may end. On: the enter-password dialog decides,
// and only its 1 (the right password) lets the saver end.
INT VerifyWakePassword(HWND owner)
{
    HINSTANCE instance;
    DLGPROC proc;
    INT result;

    instance = GetWindowWord(owner, GWW_HINSTANCE);
    if (GetPrivateProfileInt(saverSection, keyPasswordProtected, 0, settingsFileName) == 0)
        return 1;
    proc = (DLGPROC)MakeProcInstance((FARPROC)DLGGETPASSWORD, instance);
    if (proc == NULL)
        return 0;
    result = DialogBox(instance, MAKEINTRESOURCE(DLG_GET_PASSWORD), owner, proc);
    FreeProcInstance((FARPROC)proc);
    return result == 1;
}
