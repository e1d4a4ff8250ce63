// The drawing requests that go out through xcb on the connection Xlib
// opened: the copies and fills that make up a tick, and what the program
// draws in its windows. Through Xlib each would take the display's lock and
// a place in Xlib's buffer, and the buffer's flush would read the connection
// as well. xcb only queues the request; before it sends one of its own it
// takes the connection back from Xlib, which sends what Xlib holds first, so
// the server gets every request in the order it was made. TurnFlush sends
// the queue at the end of the turn.
//
// The foreground these requests fill with is set here too, never through
// Xlib: Xlib keeps a change of a GC until its own next request with that GC,
// and none may come before the fills that need it.
#pragma once

#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/backend/geometry.h"

namespace platform::x11 {

// The server's name of an Xlib GC.
inline xcb_gcontext_t gcontextOf(GC gc) {
    return static_cast<xcb_gcontext_t>(XGContextFromGC(gc));
}

// Copies `source` of `from` to `destination` on `to`.
inline void copyArea(xcb_connection_t* xcb, Drawable from, Drawable to, xcb_gcontext_t gc, const Rect& source,
                     Point destination) {
    xcb_copy_area(xcb, static_cast<xcb_drawable_t>(from), static_cast<xcb_drawable_t>(to), gc,
                  static_cast<int16_t>(source.left), static_cast<int16_t>(source.top),
                  static_cast<int16_t>(destination.x), static_cast<int16_t>(destination.y),
                  static_cast<uint16_t>(source.width()), static_cast<uint16_t>(source.height()));
}

inline xcb_rectangle_t rectangleOf(const Rect& area) {
    return xcb_rectangle_t{static_cast<int16_t>(area.left), static_cast<int16_t>(area.top),
                           static_cast<uint16_t>(area.width()), static_cast<uint16_t>(area.height())};
}

// Fills `area` of `target` with the GC's foreground.
inline void fillRectangle(xcb_connection_t* xcb, Drawable target, xcb_gcontext_t gc, const Rect& area) {
    const xcb_rectangle_t rectangle = rectangleOf(area);
    xcb_poly_fill_rectangle(xcb, static_cast<xcb_drawable_t>(target), gc, 1, &rectangle);
}

// Fills every rectangle, in requests small enough for any server: each
// takes at least 16 KiB, which holds 2,046 rectangles after the header.
inline void fillRectangles(xcb_connection_t* xcb, Drawable target, xcb_gcontext_t gc,
                           const std::vector<xcb_rectangle_t>& rectangles) {
    constexpr size_t perRequest = 2046;
    for (size_t first = 0; first < rectangles.size(); first += perRequest) {
        const size_t count = std::min(perRequest, rectangles.size() - first);
        xcb_poly_fill_rectangle(xcb, static_cast<xcb_drawable_t>(target), gc, static_cast<uint32_t>(count),
                                rectangles.data() + first);
    }
}

inline void setForegroundPixel(xcb_connection_t* xcb, xcb_gcontext_t gc, unsigned long pixel) {
    const uint32_t value = static_cast<uint32_t>(pixel);
    xcb_change_gc(xcb, gc, XCB_GC_FOREGROUND, &value);
}

}  // namespace platform::x11
