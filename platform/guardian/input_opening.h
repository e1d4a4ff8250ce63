// The guardian's input connection, opened on a thread of its own while the
// guardian opens its windows' connection and asks whether the display can be
// locked at all. Each costs a few round trips to the server; one after the
// other they stood between the program's request for its window and the
// screen covered. The thread runs Xlib's own connection set-up and nothing
// else: the extensions' libraries (XInput, RandR, Composite) keep state of
// their own for every display that they set up without a lock, so they are
// used on the guardian's main thread alone.
#pragma once

#include <memory>
#include <thread>

#include "platform/guardian/connection.h"

namespace platform::guardian {

class InputOpening {
  public:
    // Starts opening. Xlib is to be thread-safe by then (XInitThreads), and
    // its error handlers set: the thread's requests meet them too.
    InputOpening();
    // Waits for the thread: nothing of it outlives the guardian's start.
    ~InputOpening();
    InputOpening(const InputOpening&) = delete;
    InputOpening& operator=(const InputOpening&) = delete;

    // Once, after the thread is done; its display is null when the
    // connection did not open.
    std::unique_ptr<Connection> wait();

  private:
    std::unique_ptr<Connection> opened_;
    std::thread thread_;
};

}  // namespace platform::guardian
