// The module's resources, as the loader finds them.
#pragma once

#include "platform/api/platform.h"

extern const STRINGRESOURCE moduleStrings[];
extern const UINT moduleStringCount;
extern const ICONRESOURCE moduleIcons[];
extern const UINT moduleIconCount;
extern const DIALOGRESOURCE moduleDialogs[];
extern const UINT moduleDialogCount;
