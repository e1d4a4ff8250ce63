// Start-up, mode dispatch and shut-down of the program.
#pragma once

#include "platform/api/platform.h"

extern HINSTANCE saverInstance;
extern UINT helpMessage;
extern HOOKPROC helpFilterThunk;
extern HOOKPROC previousFilterHook;

// The command-line texts that choose saver mode and configure mode with an
// owner; each compares equal to the whole line, without regard to case.
#define SWITCH_COUNT 3
extern const char* const saverSwitches[SWITCH_COUNT];
extern const char* const configureSwitches[SWITCH_COUNT];
