#include "frame/help_filter.h"

#include "frame/saver_main.h"

LRESULT CALLBACK HelpKeyFilter(INT code, WPARAM wParam, LPARAM lParam)
{
    MSG FAR* msg;
    HWND target;
    HWND parent;

    if (code < 0)
        return DefHookProc(code, wParam, lParam, &previousFilterHook);
    if (code != MSGF_DIALOGBOX)
        return 0;

    msg = FarPointer<MSG>(lParam);
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_F1) {
        // Up the parent chain to the first window that is no child: the dialog.
        target = msg->hwnd;
        while (target != 0 && (GetWindowLong(target, GWL_STYLE) & WS_CHILD)) {
            parent = GetWindowWord(target, GWW_HWNDPARENT);
            if (parent == 0)
                break;
            target = parent;
        }
        // A key without a window has no dialog to tell; it still counts as
        // handled, so no F1 of a dialog's loop reaches anything else.
        if (target != 0)
            PostMessage(target, helpMessage, 0, 0);
        return 1;
    }
    return DefHookProc(code, wParam, lParam, &previousFilterHook);
}
