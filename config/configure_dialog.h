// Configure mode.
#pragma once

#include "platform/api/platform.h"

// Runs the configure dialog, owned by the active window when ownerFlag is 1;
// 0 when the dialog cannot be started, else 1.
INT RunConfigureDialog(HINSTANCE instance, INT ownerFlag);
