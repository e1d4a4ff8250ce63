// Module, strings, text functions, procedure instances, settings files and time.
#pragma once

#include "platform/api/types.h"

// Copies string resource id into buffer: at most capacity - 1 characters and a
// zero. The number of characters copied; 0 when there is no such string.
INT LoadString(HINSTANCE instance, UINT id, LPSTR buffer, INT capacity);

// Number of characters before the terminating zero.
INT lstrlen(LPCSTR text);
// 0 when the texts are equal without regard to letter case (Windows-1252);
// otherwise negative or positive as the first differing folded character orders them.
INT lstrcmpi(LPCSTR first, LPCSTR second);
// Upper-cases a text in place with the Windows-1252 mapping; returns text.
LPSTR AnsiUpper(LPSTR text);
// Formats into buffer (at most 1024 characters with the zero) with %i %d %u %x
// %X %s %c %%; the number of characters written.
INT wsprintf(LPSTR buffer, LPCSTR format, ...);

// The module handle of a loaded module by name (the program's own), 0 when none.
HMODULE GetModuleHandle(LPCSTR name);
// An exported entry of module by name; NULL when the module or entry is missing.
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
// A procedure instance for proc, to hand to the platform as a callback; NULL on failure.
FARPROC MakeProcInstance(FARPROC proc, HINSTANCE instance);
// Releases a procedure instance.
void FreeProcInstance(FARPROC proc);

// The value of key in section of the settings file fileName as a number: an
// optional sign and decimal digits, wrapping to 16 bits; defaultValue when missing.
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);
// Copies the value of key in section of fileName (defaultValue when missing) into
// buffer: at most capacity - 1 characters and a zero. The number of characters copied.
INT GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, INT capacity,
                            LPCSTR fileName);
// Sets key in section of fileName to value; a NULL value removes the key, a NULL key
// the section. Non-zero when written; on failure the file stays as it was.
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);

// Milliseconds since the system started.
DWORD GetTickCount(void);
