// The cursor shape the program set, and what that means for the backend.
#pragma once

#include "platform/runtime/handle.h"

namespace platform {

// The one built-in cursor; icons and cursors share nothing else yet.
inline constexpr CursorHandle arrowCursor{0x0D01};

class CursorState {
  public:
    static CursorState& instance();
    // Sets the shape; NULL hides the pointer. The previous shape.
    CursorHandle set(CursorHandle cursor);

  private:
    CursorHandle current_ = arrowCursor;
};

}  // namespace platform
