// The F1 key in dialogs: posts the help message to the dialog.
#pragma once

#include "platform/api/platform.h"

LRESULT CALLBACK HelpKeyFilter(INT code, WPARAM wParam, LPARAM lParam);
