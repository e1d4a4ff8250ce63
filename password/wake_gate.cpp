#include "password/wake_gate.h"

// Until the password dialogs exist, every wake-up may end the saver, as for
// a saver without password protection.
INT VerifyWakePassword(HWND owner)
{
    (void)owner;
    return 1;
}
