// Writing a setting where the user sees a failure.
#pragma once

#include "platform/api/platform.h"

// Writes the value under the key of the section in the settings file. When
// the write fails, a message box over hDlg says that the settings could not
// be saved, and the result is 0; non-zero when the value was written.
BOOL SaveSetting(HWND hDlg, LPCSTR section, LPCSTR key, LPCSTR value);
