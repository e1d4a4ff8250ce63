// The program's drawing requests, written here and sent in one write a turn:
// the copies and fills that make up a tick, and what the program draws in
// its windows. Xlib would take its display's lock and a place in its buffer
// for each and read the connection when it flushes; xcb's request functions
// take their own lock and gather every request from its parts. Neither is
// needed for these few requests of a fixed size.
//
// One user at a time writes on the connection (xcb_take_socket): Xlib takes
// it for its own requests, this buffer for its own. Whoever holds it sends
// what it holds before it lets another have it, so the server gets every
// request in the order the program made it. The buffer keeps the server's
// 16-bit sequence numbers plain to xcb: it sends a request that has a reply
// (nobody waits for it) before 65,535 requests on the connection have gone
// since its last one. Not one each time it takes the connection: that reply
// would wake the program for nothing, and Xlib would take the connection to
// read it. The errors of the other requests come in among the events, where
// Xlib's handler gets them.
//
// The foreground these requests fill with is set here too, never through
// Xlib: Xlib keeps a change of a GC until its own next request with that GC,
// and none may come before the fills that need it.
#pragma once

#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/backend/geometry.h"

namespace platform::x11 {

// The server's name of an Xlib GC.
xcb_gcontext_t gcontextOf(GC gc);

class RequestBuffer {
  public:
    explicit RequestBuffer(xcb_connection_t* xcb);
    RequestBuffer(const RequestBuffer&) = delete;
    RequestBuffer& operator=(const RequestBuffer&) = delete;

    // Copies `source` of `from` to `destination` on `to`.
    void copyArea(Drawable from, Drawable to, xcb_gcontext_t gc, const Rect& source, Point destination);
    // Fills `area` of `target` with the GC's foreground.
    void fillRectangle(Drawable target, xcb_gcontext_t gc, const Rect& area);
    void fillRectangles(Drawable target, xcb_gcontext_t gc, const std::vector<xcb_rectangle_t>& rectangles);
    void setForeground(xcb_gcontext_t gc, unsigned long pixel);

    // Sends what the buffer holds, and keeps the connection. False once the
    // connection is broken.
    bool send();

  private:
    // Sends what the buffer holds, and lets the connection go: xcb asks for
    // it so that Xlib or xcb itself may write.
    static void giveBack(void* buffer);
    // Where a request of `bytes` goes, with the connection held; null when
    // the connection is broken.
    uint8_t* place(size_t bytes);
    bool hold();
    // A request with a reply that nobody waits for.
    void placeAnswered();

    xcb_connection_t* xcb_;
    bool holding_ = false;
    bool broken_ = false;
    // The sequence number of the last request on the connection, while the
    // buffer holds it.
    uint64_t sequence_ = 0;
    // That of the last request with a reply that the buffer sent.
    uint64_t answered_ = 0;
    // Placed and not sent yet.
    uint64_t requests_ = 0;
    size_t used_ = 0;
    // The requests whose replies are dropped once they are sent.
    std::vector<uint64_t> unawaited_;
    alignas(uint32_t) std::array<uint8_t, 32768> bytes_;
};

}  // namespace platform::x11
