// The message-filter hook chain, called by every modal loop of the platform.
#pragma once

#include "platform/api/types.h"

namespace platform {

// Offers msg to the head of the WH_MSGFILTER chain with `code`
// (MSGF_DIALOGBOX for a dialog's loop); true when a hook swallowed it.
bool callMessageFilter(const MSG& msg, INT code);

}  // namespace platform
