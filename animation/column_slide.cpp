#include "animation/column_slide.h"

#include "animation/random.h"
#include "frame/texts.h"
#include "saver/saver_window.h"

INT screenWidth;
INT screenHeight;
UINT timerInterval = 120;
UINT slideTimer;
BOOL layoutPending = TRUE;
INT nextColumnX;
INT columnWidth;
SlideColumn columns[COLUMN_COUNT];

// The largest offset a column can hold. A column reaches it only hours after
// it turned black; it then stays there, so its slides go on drawing nothing
// (the copy has no height and the fill lies far below the screen) instead of
// wrapping to a negative offset that would draw above its picture.
#define LARGEST_OFFSET 32767

static void LayOutColumns(void)
{
    int i;

    columnWidth = (INT)(screenWidth / COLUMN_COUNT);
    if (screenWidth % COLUMN_COUNT != 0)
        columnWidth++;
    layoutPending = FALSE;
    for (i = 0; i < COLUMN_COUNT; i++) {
        columns[i].x = nextColumnX;
        columns[i].offset = 0;
        nextColumnX = (INT)(nextColumnX + columnWidth);
    }
}

INT SlideOneColumn(HWND hwnd)
{
    HDC hdc;
    SlideColumn* column;
    INT offset;

    hdc = GetDC(hwnd);
    if (layoutPending)
        LayOutColumns();

    column = &columns[NextRandom() % COLUMN_COUNT];
    if (column->offset <= LARGEST_OFFSET - SLIDE_STEP)
        column->offset = (INT)(column->offset + SLIDE_STEP);
    else
        column->offset = LARGEST_OFFSET;
    offset = column->offset;

    BitBlt(hdc, column->x, offset, columnWidth, (INT)(screenHeight - offset), hdc, column->x,
           (INT)(offset - SLIDE_STEP), SRCCOPY);
    PatBlt(hdc, column->x, (INT)(offset - SLIDE_STEP), columnWidth, SLIDE_STEP, BLACKNESS);
    ReleaseDC(hwnd, hdc);
    return 1;
}

LRESULT CALLBACK SCREENSAVERPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        LoadSaverTexts();
        screenWidth = GetSystemMetrics(SM_CXSCREEN);
        screenHeight = GetSystemMetrics(SM_CYSCREEN);
        SeedRandom(LOWORD(GetTickCount()));
        slideTimer = SetTimer(hwnd, SLIDE_TIMER_ID, timerInterval, NULL);
        break;

    case WM_DESTROY:
        if (slideTimer != 0)
            KillTimer(hwnd, SLIDE_TIMER_ID);
        break;

    case WM_ERASEBKGND:
        // Never erased: the window goes on showing the screen beneath it.
        return 0;

    case WM_TIMER:
        SlideOneColumn(hwnd);
        SlideOneColumn(hwnd);
        break;
    }
    return SaverDefaultProc(hwnd, message, wParam, lParam);
}
