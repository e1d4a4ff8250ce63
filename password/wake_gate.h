// The password gate that a wake-up asks whether the saver may end.
#pragma once

#include "platform/api/platform.h"

// Non-zero when the saver may end, 0 when it must go on.
INT VerifyWakePassword(HWND owner);
