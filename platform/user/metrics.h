// The system metrics behind GetSystemMetrics, for the platform's own use
// (controls, double-click distance): the same values, without a trace line.
#pragma once

#include "platform/api/types.h"

namespace platform {

// 0 for an index it does not know.
INT systemMetric(INT index);

}  // namespace platform
