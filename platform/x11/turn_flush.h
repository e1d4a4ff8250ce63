// The one flush of a turn, on the connection that Xlib and the program's
// request buffer share. The drawing of a tick waits in the buffer
// (request_buffer.h); anything else the turn asked of the server went through
// Xlib and may wait in Xlib's buffer. A turn that made no Xlib request is sent
// by the request buffer alone, which reads nothing and keeps the connection;
// only a turn that did is sent through Xlib, which takes the connection and
// so gets the request buffer's requests sent first.
//
// Either flush may take in what the server sent meanwhile, so that poll()
// would not see it: xcb reads the connection while it waits to write, Xlib
// after it wrote. The flush tells whether anything was read since the
// connection was last read on purpose.
#pragma once

#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <cstdint>

#include "platform/x11/x11_display.h"

namespace platform::x11 {

class TurnFlush {
  public:
    explicit TurnFlush(X11Display& connection);

    // Sends every request made so far; asks the server for nothing. True
    // when something may have been read from the server since takeIn(), and
    // waits in a queue: the caller must read the connection before it sleeps.
    [[nodiscard]] bool flush();
    // Takes in through Xlib what the server sent: Xlib's queue then holds
    // every event, and xcb's none.
    void takeIn();

  private:
    Display* display_;
    xcb_connection_t* xcb_;
    RequestBuffer& requests_;
    // Xlib's next request number when it last held nothing unsent.
    unsigned long xlibSent_;
    // What had come in from the server when its queues were last read.
    uint64_t read_ = 0;
};

}  // namespace platform::x11
