// The saver's picture: the screen image cut into columns that sink away.
#pragma once

#include "platform/api/platform.h"

#define COLUMN_COUNT 80
#define SLIDE_STEP 5
#define SLIDE_TIMER_ID 200

typedef struct tagSlideColumn {
    INT x;
    INT offset;
} SlideColumn;

extern INT screenWidth;
extern INT screenHeight;
extern UINT timerInterval;
extern UINT slideTimer;
extern BOOL layoutPending;
extern INT nextColumnX;
extern INT columnWidth;
extern SlideColumn columns[COLUMN_COUNT];

LRESULT CALLBACK SCREENSAVERPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
INT SlideOneColumn(HWND hwnd);
