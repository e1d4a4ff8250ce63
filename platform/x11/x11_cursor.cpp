#include "platform/x11/x11_cursor.h"

#include <X11/cursorfont.h>

#include "platform/lock/invisible_cursor.h"

namespace platform::x11 {

Cursor PointerShapes::shape(bool visible) {
    if (visible) {
        // The arrow of the cursor font rather than the root's cursor, which
        // on a bare X server is a cross that hides where a click lands.
        if (!arrow_) arrow_ = lock::UniqueCursor(display_, XCreateFontCursor(display_, XC_left_ptr));
        return arrow_.get();
    }
    if (!hidden_) hidden_ = lock::createInvisibleCursor(display_);
    return hidden_.get();
}

}  // namespace platform::x11
