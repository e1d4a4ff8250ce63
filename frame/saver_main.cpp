/*
 * Brings the program up, lets the command line choose between the saver window's message loop and
 * the configure dialog, and takes everything down again. The pen registration and the F1 message
 * hook are set up before the chosen mode runs and undone after it returns, so both modes run
 * inside them. The mode's result becomes the program's result.
 */
#include "frame/saver_main.h"

#include "config/configure_dialog.h"
#include "frame/help_filter.h"
#include "frame/texts.h"
#include "saver/saver_window.h"

HINSTANCE saverInstance;
UINT helpMessage;
HOOKPROC helpFilterThunk;
HOOKPROC previousFilterHook;

const char* const saverSwitches[SWITCH_COUNT] = {"/s", "-s", "s"};
const char* const configureSwitches[SWITCH_COUNT] = {"/c", "-c", "c"};

static BOOL MatchesSwitch(LPSTR commandLine, const char* const* switches)
{
    int i;

    for (i = 0; i < SWITCH_COUNT; i++) {
        if (lstrcmpi(commandLine, switches[i]) == 0)
            return TRUE;
    }
    return FALSE;
}

static INT RunSaverMode(HINSTANCE instance, HINSTANCE previousInstance)
{
    MSG msg;

    if (!CreateSaverWindow(instance, previousInstance))
        return 0;
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    // GetMessage returned 0 for WM_QUIT, whose wParam carries the exit code.
    return (INT)msg.wParam;
}

INT PASCAL SaverMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, INT showCommand)
{
    LPFNREGISTERPENAPP registerPenApp;
    INT result;

    (void)showCommand;  // the saver window is created visible
    saverInstance = instance;

    // The handle is looked up as the query gave it: 0 names no pen module,
    // and the look-up then finds no entry.
    registerPenApp = (LPFNREGISTERPENAPP)GetProcAddress((HMODULE)GetSystemMetrics(SM_PENWINDOWS), "RegisterPenApp");
    if (registerPenApp != NULL)
        registerPenApp(RPA_DEFAULT, TRUE);

    // Must come before the registration below, which uses this text as the message's name.
    LoadString(instance, IDS_SAVER_SECTION, saverSection, SAVER_SECTION_CAPACITY);
    helpMessage = RegisterWindowMessage(saverSection);
    if (helpMessage != 0) {
        helpFilterThunk = (HOOKPROC)MakeProcInstance((FARPROC)HelpKeyFilter, saverInstance);
        previousFilterHook = SetWindowsHook(WH_MSGFILTER, helpFilterThunk);
    }

    // The whole line has to match: "/S" starts the saver, while "/s " with a trailing blank falls
    // through to the dialog without an owner.
    if (MatchesSwitch(commandLine, saverSwitches))
        result = RunSaverMode(instance, previousInstance);
    else if (MatchesSwitch(commandLine, configureSwitches))
        result = RunConfigureDialog(instance, 1);
    else
        result = RunConfigureDialog(instance, 0);

    if (registerPenApp != NULL)
        registerPenApp(RPA_DEFAULT, FALSE);
    if (helpMessage != 0) {
        // Unhook first: the hook must not call a thunk that has been freed.
        UnhookWindowsHook(WH_MSGFILTER, helpFilterThunk);
        FreeProcInstance((FARPROC)helpFilterThunk);
    }
    return result;
}
