#include "platform/lock/invisible_cursor.h"

namespace platform::lock {

UniqueCursor createInvisibleCursor(Display* display) {
    static const char clear[1] = {0};
    const ::Window root = DefaultRootWindow(display);
    UniquePixmap bitmap(display, XCreateBitmapFromData(display, root, clear, 1, 1));
    XColor black{};
    return UniqueCursor(display, XCreatePixmapCursor(display, bitmap.get(), bitmap.get(), &black, &black, 0, 0));
}

}  // namespace platform::lock
