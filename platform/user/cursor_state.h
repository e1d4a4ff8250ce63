// The cursor shape the program set, and what that means for the backend.
#pragma once

#include "platform/api/types.h"

namespace platform {

// The one built-in cursor; icons and cursors share nothing else yet.
inline constexpr HCURSOR arrowCursor = 0x0D01;

class CursorState {
  public:
    static CursorState& instance();
    // Sets the shape; NULL hides the pointer. The previous shape.
    HCURSOR set(HCURSOR cursor);

  private:
    HCURSOR current_ = arrowCursor;
};

}  // namespace platform
