// The window manager, messages, timers, cursor and hooks.
// Each entry: what it does, what it returns on failure, which messages it sends.
#pragma once

#include "platform/api/messages.h"
#include "platform/api/types.h"

// Window styles.
#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_SYSMENU 0x00080000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define WS_EX_TOPMOST 0x00000008L

// Class styles.
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_SAVEBITS 0x0800

// Window words and longs.
#define GWL_WNDPROC (-4)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWW_HINSTANCE (-6)
#define GWW_HWNDPARENT (-8)
#define GWW_ID (-12)

// System metrics.
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37
#define SM_PENWINDOWS 41

// ShowWindow commands.
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOW 5
#define SW_SHOWNA 8

// Built-in icons.
#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDI_HAND MAKEINTRESOURCE(32513)
#define IDI_QUESTION MAKEINTRESOURCE(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCE(32515)
#define IDI_ASTERISK MAKEINTRESOURCE(32516)

// Classes and windows.

// Registers a window class; 0 when the name is taken or the table is full.
BOOL RegisterClass(const WNDCLASS* wndClass);
// Creates a window; sends WM_NCCREATE and WM_CREATE before it returns, and
// shows it (WM_SHOWWINDOW, activation, WM_SETCURSOR) when WS_VISIBLE is set.
// 0 on failure (no class, creation refused, table full).
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, INT x, INT y, INT width,
                    INT height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
// Destroys a window and its children: WM_DESTROY, then WM_NCDESTROY. FALSE for no window.
BOOL DestroyWindow(HWND hwnd);
// TRUE while hwnd names a window.
BOOL IsWindow(HWND hwnd);
// The default handling of every message (WM_CLOSE destroys, WM_NCACTIVATE allows,
// WM_PAINT validates, WM_ERASEBKGND fills with the class brush).
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// A window's 32-bit value at index (GWL_*); 0 for no window.
LONG GetWindowLong(HWND hwnd, INT index);
// A window's 16-bit value at index (GWW_*); 0 for no window or no parent.
WORD GetWindowWord(HWND hwnd, INT index);
// The window rectangle in screen pixels; FALSE for no window.
BOOL GetWindowRect(HWND hwnd, RECT* rect);
// The client rectangle, from (0, 0); FALSE for no window.
BOOL GetClientRect(HWND hwnd, RECT* rect);
// Shows or hides a window (WM_SHOWWINDOW, activation); the previous visibility.
BOOL ShowWindow(HWND hwnd, INT command);
// Enables or disables a window (WM_ENABLE); whether it was disabled before.
BOOL EnableWindow(HWND hwnd, BOOL enable);
// Whether input reaches the window.
BOOL IsWindowEnabled(HWND hwnd);
// The active top-level window of the task, 0 when none.
HWND GetActiveWindow(void);
// Gives the keyboard focus to hwnd (WM_KILLFOCUS, WM_SETFOCUS); the previous focus.
HWND SetFocus(HWND hwnd);
// The window with the keyboard focus, 0 when none.
HWND GetFocus(void);

// Messages.

// Queues a message; FALSE when the queue is full or the window does not exist.
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Calls the window procedure at once and gives its result; 0 for no window.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Waits for the next message of the task (posted, then input, then paint, then
// timer); 0 when it is the quit message.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last);
// Posts WM_CHAR or WM_SYSCHAR for a key-down that makes a character; TRUE when it did.
BOOL TranslateMessage(const MSG* msg);
// Calls the message's window procedure; its result.
LONG DispatchMessage(const MSG* msg);
// Makes the next GetMessage, once the queue is empty, return the quit message.
void PostQuitMessage(INT exitCode);
// One number from 0xC000 up per name, the same for names equal without regard
// to case; 0 on failure.
UINT RegisterWindowMessage(LPCSTR name);

// Timers.

// Starts (or restarts) timer id of window hwnd; WM_TIMER reaches hwnd (or proc)
// when it is due, from any message loop of the task. Non-zero on success; 0 on
// failure or without a window.
UINT SetTimer(HWND hwnd, UINT id, UINT elapse, TIMERPROC proc);
// Stops a timer; FALSE when there was none.
BOOL KillTimer(HWND hwnd, UINT id);

// Cursor.

// Sets the cursor shape over the current window; NULL hides it. The previous cursor.
HCURSOR SetCursor(HCURSOR cursor);
// The cursor position in screen pixels.
void GetCursorPos(POINT* point);
// Moves the cursor, kept on the screen; a move sends WM_MOUSEMOVE as a real one does.
void SetCursorPos(INT x, INT y);
// A system icon (instance NULL) or an icon resource of the module; 0 when none.
HICON LoadIcon(HINSTANCE instance, LPCSTR name);

// Metrics.

// A system measure (SM_*); 0 for an index it does not know.
INT GetSystemMetrics(INT index);

// Message-filter hook.

// Installs proc at the head of the chain; the previous head (NULL when none).
HOOKPROC SetWindowsHook(INT hookId, HOOKPROC proc);
// Calls the hook that *next names; 0 when there is none.
LRESULT DefHookProc(INT code, WPARAM wParam, LPARAM lParam, HOOKPROC* next);
// Removes proc from the chain; FALSE when it was not installed.
BOOL UnhookWindowsHook(INT hookId, HOOKPROC proc);

// Help.

#define HELP_CONTEXT 0x0001
#define HELP_QUIT 0x0002

// HELP_CONTEXT: shows topic `data` of the help file `helpFile` (a name without
// directory, looked for in the settings directory, then among the program's
// installed files) in the help window, opening it or bringing it to the top.
// HELP_QUIT: closes the help window. 0 when the file cannot be read, is
// malformed or has no such topic, or the window cannot be made.
BOOL WinHelp(HWND window, LPCSTR helpFile, UINT command, DWORD data);
