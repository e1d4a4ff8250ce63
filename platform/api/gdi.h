// Device contexts and the two raster operations the program draws with.
#pragma once

#include "platform/api/types.h"

// Raster operations.
#define SRCCOPY 0x00CC0020L
#define BLACKNESS 0x00000042L
#define WHITENESS 0x00FF0062L
#define PATCOPY 0x00F00021L

// Stock objects.
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4

// A device context for the client area of hwnd: drawing lands on the window's
// own surface, clipped to its client area. 0 when the window does not exist
// or no context is free.
HDC GetDC(HWND hwnd);
// Gives a context back; 1 when it was released, 0 when it was not hwnd's.
INT ReleaseDC(HWND hwnd, HDC hdc);
// Copies a rectangle; on one surface the result is that of reading the whole
// source first. Clipped to both contexts. FALSE for a bad context or raster operation.
BOOL BitBlt(HDC dest, INT x, INT y, INT width, INT height, HDC source, INT sourceX, INT sourceY, DWORD rop);
// Fills a rectangle (BLACKNESS, WHITENESS), clipped to the context. FALSE for a
// bad context or raster operation.
BOOL PatBlt(HDC hdc, INT x, INT y, INT width, INT height, DWORD rop);
// A stock object (*_BRUSH); 0 for an unknown index.
HGDIOBJ GetStockObject(INT index);
