#include "platform/lock/invisible_cursor.h"

// The two requests below are sent by hand, as Xlib's own functions send
// them: Xlib's XCreatePixmap of a bitmap and its XCreatePixmapCursor first
// load libXcursor and read the cursor theme's index files, to put a themed
// cursor in place of a known bitmap. That took the guardian about 1.4 ms
// before it could cover the screen, for a cursor that shows nothing.
#include <X11/Xlibint.h>

namespace platform::lock {

namespace {

// Xlib's request macros name the connection `dpy`.
Pixmap createBitmap(Display* dpy, ::Window root) {
    xCreatePixmapReq* request = nullptr;
    LockDisplay(dpy);
    GetReq(CreatePixmap, request);
    const Pixmap bitmap = XAllocID(dpy);
    request->pid = static_cast<CARD32>(bitmap);
    request->drawable = static_cast<CARD32>(root);
    request->width = 1;
    request->height = 1;
    request->depth = 1;
    UnlockDisplay(dpy);
    SyncHandle();
    return bitmap;
}

// A cursor whose mask is `bitmap`; black, for what little it shows.
Cursor createCursor(Display* dpy, Pixmap bitmap) {
    xCreateCursorReq* request = nullptr;
    LockDisplay(dpy);
    GetReq(CreateCursor, request);
    const Cursor cursor = XAllocID(dpy);
    request->cid = static_cast<CARD32>(cursor);
    request->source = static_cast<CARD32>(bitmap);
    request->mask = static_cast<CARD32>(bitmap);
    request->foreRed = request->foreGreen = request->foreBlue = 0;
    request->backRed = request->backGreen = request->backBlue = 0;
    request->x = request->y = 0;
    UnlockDisplay(dpy);
    SyncHandle();
    return cursor;
}

}  // namespace

UniqueCursor createInvisibleCursor(Display* display) {
    UniquePixmap bitmap(display, createBitmap(display, DefaultRootWindow(display)));
    // A new pixmap holds anything: cleared, its one pixel is outside the mask.
    XGCValues clear{};
    GC gc = XCreateGC(display, bitmap.get(), GCForeground, &clear);
    XFillRectangle(display, bitmap.get(), gc, 0, 0, 1, 1);
    XFreeGC(display, gc);
    return UniqueCursor(display, createCursor(display, bitmap.get()));
}

}  // namespace platform::lock
