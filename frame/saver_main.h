// Start-up, mode dispatch and shut-down of the program.
#pragma once

#include "platform/api/platform.h"

extern HINSTANCE saverInstance;
extern UINT helpMessage;
extern HOOKPROC helpFilterThunk;
extern HOOKPROC previousFilterHook;
