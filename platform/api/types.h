// Basic types of the platform interface: the widths the program relies on.
// Handles are 16 bits, WPARAM 16 bits, LPARAM 32 bits; coordinates are signed
// 16-bit pixels.
#pragma once

#include <cstdint>

typedef int16_t BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint16_t UINT;
typedef int16_t INT;
typedef int32_t LONG;
typedef uint32_t DWORD;
typedef uint16_t WPARAM;
typedef int32_t LPARAM;
typedef int32_t LRESULT;

typedef char* LPSTR;
typedef const char* LPCSTR;
typedef void* LPVOID;

typedef uint16_t HANDLE;
typedef HANDLE HWND;
typedef HANDLE HINSTANCE;
typedef HANDLE HMODULE;
typedef HANDLE HDC;
typedef HANDLE HICON;
typedef HANDLE HCURSOR;
typedef HANDLE HBRUSH;
typedef HANDLE HGDIOBJ;
typedef HANDLE HMENU;

#define TRUE 1
#define FALSE 0
#ifndef NULL
#define NULL 0
#endif

// Calling-convention words of the classic platform; they carry no meaning here.
#define FAR
#define PASCAL
#define CALLBACK
#define WINAPI
#define _export

// A procedure instance or looked-up entry. Callers cast it to the real type.
typedef void (*FARPROC)(void);
typedef LRESULT (*WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef BOOL (*DLGPROC)(HWND, UINT, WPARAM, LPARAM);
typedef LRESULT (*HOOKPROC)(INT code, WPARAM wParam, LPARAM lParam);
typedef void (*TIMERPROC)(HWND, UINT, UINT, DWORD);

typedef struct tagPOINT {
    INT x;
    INT y;
} POINT;

typedef struct tagRECT {
    INT left;
    INT top;
    INT right;
    INT bottom;
} RECT;

typedef struct tagMSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
} MSG;

typedef struct tagWNDCLASS {
    UINT style;
    WNDPROC lpfnWndProc;
    INT cbClsExtra;
    INT cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
} WNDCLASS;

typedef struct tagCREATESTRUCT {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    INT cy;
    INT cx;
    INT y;
    INT x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
} CREATESTRUCT;

#define LOWORD(l) ((WORD)((DWORD)(l)&0xFFFF))
#define HIWORD(l) ((WORD)(((DWORD)(l) >> 16) & 0xFFFF))
#define MAKELONG(low, high) ((LONG)(((WORD)(low)) | (((DWORD)((WORD)(high))) << 16)))
#define MAKELPARAM(low, high) ((LPARAM)MAKELONG(low, high))
#define MAKEINTRESOURCE(i) ((LPCSTR)(uintptr_t)((WORD)(i)))
#define IS_INTRESOURCE(p) (((uintptr_t)(p) >> 16) == 0)

// An LPARAM that carries a pointer holds a 32-bit address: the platform keeps
// every record it hands over this way in memory below 4 GiB.
template <typename T>
inline T* FarPointer(LPARAM lParam) {
    return reinterpret_cast<T*>(static_cast<uintptr_t>(static_cast<DWORD>(lParam)));
}
