#include "platform/x11/x11_cursor.h"

#include <X11/cursorfont.h>

namespace platform::x11 {

Cursor PointerShapes::shape(bool visible) {
    if (visible) {
        // The arrow of the cursor font rather than the root's cursor, which
        // on a bare X server is a cross that hides where a click lands.
        if (!arrow_) arrow_ = UniqueCursor(display_, XCreateFontCursor(display_, XC_left_ptr));
        return arrow_.get();
    }
    if (!hidden_) {
        // A 1x1 cursor whose mask is clear: nothing of it is drawn.
        static const char clear[1] = {0};
        const ::Window root = DefaultRootWindow(display_);
        UniquePixmap bitmap(display_, XCreateBitmapFromData(display_, root, clear, 1, 1));
        XColor black{};
        hidden_ = UniqueCursor(display_, XCreatePixmapCursor(display_, bitmap.get(), bitmap.get(), &black, &black, 0, 0));
    }
    return hidden_.get();
}

}  // namespace platform::x11
