#include "saver/saver_window.h"

#include "animation/column_slide.h"
#include "password/wake_gate.h"

HWND saverWindow;
BOOL cursorCaptured;
POINT referenceCursor;
BOOL wakeCheckActive;

#define WAKE_DISTANCE 3

BOOL CreateSaverWindow(HINSTANCE instance, HINSTANCE previousInstance)
{
    WNDCLASS wndClass;
    INT width;
    INT height;

    if (previousInstance != 0)
        return FALSE;

    wndClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_SAVEBITS;
    wndClass.lpfnWndProc = SCREENSAVERPROC;
    wndClass.cbClsExtra = 0;
    wndClass.cbWndExtra = 0;
    wndClass.hInstance = instance;
    wndClass.hIcon = LoadIcon(instance, MAKEINTRESOURCE(SAVER_ICON));
    wndClass.hCursor = NULL;
    wndClass.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
    wndClass.lpszMenuName = NULL;
    wndClass.lpszClassName = SAVER_CLASS_NAME;
    if (!RegisterClass(&wndClass))
        return FALSE;

    width = GetSystemMetrics(SM_CXSCREEN);
    height = GetSystemMetrics(SM_CYSCREEN);
    saverWindow = CreateWindowEx(WS_EX_TOPMOST, SAVER_CLASS_NAME, "", WS_POPUP | WS_VISIBLE, 0, 0, width, height,
                                 0, 0, instance, NULL);
    return saverWindow != 0;
}

// Asks the password gate whether the saver may end; a second wake-up while
// the gate runs, or after it allowed the close, is refused at once.
static LRESULT WakeUp(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (wakeCheckActive)
        return 0;
    wakeCheckActive = TRUE;
    if (VerifyWakePassword(saverWindow)) {
        PostMessage(hwnd, WM_CLOSE, 0, 0);
    } else {
        wakeCheckActive = FALSE;
        SetFocus(hwnd);
        if (message == WM_MOUSEMOVE)
            cursorCaptured = FALSE;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// The first test notes where the cursor is; later ones wake the saver once
// the cursor is more than a few pixels from that note.
static LRESULT MovementTest(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    POINT current;
    INT dx;
    INT dy;

    if (!cursorCaptured) {
        GetCursorPos(&referenceCursor);
        cursorCaptured = TRUE;
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    GetCursorPos(&current);
    dx = (INT)(current.x - referenceCursor.x);
    dy = (INT)(current.y - referenceCursor.y);
    if (dx < 0)
        dx = (INT)-dx;
    if (dy < 0)
        dy = (INT)-dy;
    if ((INT)(dx + dy) > WAKE_DISTANCE)
        return WakeUp(hwnd, message, wParam, lParam);
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Moves the cursor a pixel right and down, then two up, and two left only
// when that first move changed neither coordinate (the bottom-right corner,
// where the platform keeps the cursor on the screen). It ends a pixel right of
// and above where it was, or in that corner a pixel left of and above it; at
// the right edge alone it stays in its column, at the top in its row. The
// press calls this before the wake-up, so it happens even while a wake check
// already runs and the press is refused.
static void NudgeCursor(void)
{
    POINT asked;
    POINT reached;

    GetCursorPos(&asked);
    asked.x++;
    asked.y++;
    SetCursorPos(asked.x, asked.y);
    GetCursorPos(&reached);
    if (reached.x != asked.x && reached.y != asked.y)
        asked.x -= 2;
    asked.y -= 2;
    SetCursorPos(asked.x, asked.y);
}

LRESULT SaverDefaultProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DESTROY:
        PostQuitMessage(0);
        break;

    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
        if (wParam == 0)
            return MovementTest(hwnd, message, wParam, lParam);
        break;

    case WM_SETCURSOR:
        SetCursor(NULL);
        break;

    case WM_NCACTIVATE:
        if (wParam == 0 && !wakeCheckActive)
            return 0;
        break;

    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        return WakeUp(hwnd, message, wParam, lParam);

    case WM_SYSCOMMAND:
        if (wParam == SC_SCREENSAVE || wParam == SC_CLOSE)
            return 0;
        break;

    case WM_MOUSEMOVE:
        return MovementTest(hwnd, message, wParam, lParam);

    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        NudgeCursor();
        return WakeUp(hwnd, message, wParam, lParam);
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}
