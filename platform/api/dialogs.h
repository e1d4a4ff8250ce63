// Dialog boxes, their controls, system menus and message boxes.
// Each entry: what it does, what it returns on failure, which messages it sends.
#pragma once

#include "platform/api/messages.h"
#include "platform/api/types.h"

// Dialog styles.
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L

// Control styles.
#define SS_LEFT 0x00L
#define SS_ICON 0x03L
#define SS_BLACKRECT 0x04L
#define SS_NOPREFIX 0x80L
#define ES_PASSWORD 0x0020L
#define BS_PUSHBUTTON 0x00L
#define BS_DEFPUSHBUTTON 0x01L
#define BS_AUTOCHECKBOX 0x03L
#define BS_GROUPBOX 0x07L

// Command identifiers.
#define IDOK 1
#define IDCANCEL 2

// Control and dialog messages.
#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define STM_SETICON (WM_USER + 0)
#define BM_GETCHECK (WM_USER + 0)
#define BM_SETCHECK (WM_USER + 1)
#define EM_GETSEL (WM_USER + 0)
#define EM_SETSEL (WM_USER + 1)
#define EM_LIMITTEXT (WM_USER + 21)
#define DC_HASDEFID 0x534B
#define BN_CLICKED 0

// Notifications of edits, in the high word of WM_COMMAND's lParam.
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300

// Menus.
#define MF_BYCOMMAND 0x0000
#define MF_ENABLED 0x0000
#define MF_GRAYED 0x0001
#define MF_DISABLED 0x0002

// Message boxes.
#define MB_OK 0x0000
#define MB_ICONHAND 0x0010
#define MB_ICONQUESTION 0x0020
#define MB_ICONEXCLAMATION 0x0030
#define MB_ICONASTERISK 0x0040

// Runs dialog template `name` of `instance` modally, owned by `owner` (which is
// disabled meanwhile): WM_INITDIALOG, then a loop in which every message goes
// to the WH_MSGFILTER hooks (MSGF_DIALOGBOX), then the dialog's keys, then
// translate and dispatch, until EndDialog. The value given to EndDialog; -1
// when the dialog cannot be made.
INT DialogBox(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc);
// Ends a dialog's modal loop with `result`; FALSE for a window that is no dialog.
BOOL EndDialog(HWND dialog, INT result);
// The control with `id`, 0 when none.
HWND GetDlgItem(HWND dialog, INT id);
// Copies the control's text: at most capacity - 1 characters and a zero. The
// number copied; 0 for no control.
INT GetDlgItemText(HWND dialog, INT id, LPSTR buffer, INT capacity);
// Sets the control's text (WM_SETTEXT).
void SetDlgItemText(HWND dialog, INT id, LPCSTR text);
// Gives the check box with `id` its check state (BM_SETCHECK): checked when
// `check` is non-zero. Nothing for no control.
void CheckDlgButton(HWND dialog, INT id, UINT check);
// Sends a message to the control with `id`; 0 for no control.
LONG SendDlgItemMessage(HWND dialog, INT id, UINT message, WPARAM wParam, LPARAM lParam);
// Sets a window's text (a top-level window's caption).
void SetWindowText(HWND hwnd, LPCSTR text);
// Moves and sizes a window, in screen pixels for top-level windows and in the
// parent's client pixels for children; FALSE for no window.
BOOL MoveWindow(HWND hwnd, INT x, INT y, INT width, INT height, BOOL repaint);
// The window's own copy of the system menu; with revert TRUE the copy goes
// back to the default and 0 is returned.
HMENU GetSystemMenu(HWND hwnd, BOOL revert);
// Enables, disables or greys an entry; the entry's previous flags, -1 when
// there is no such entry.
BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags);
// Shows a modal box with the text (wrapped) and OK, and the icon the type
// names (MB_ICONHAND, MB_ICONEXCLAMATION; none for MB_OK alone); IDOK when it
// was dismissed, 0 when it could not be shown.
INT MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
