// The guardian's input connection and what holds the grabs on it, made on a
// thread of their own while the guardian opens its windows' connection and
// asks whether the display can be locked at all. Each of those costs a few
// round trips to the server; one after the other they stood between the
// program's request for its window and the screen covered. Nothing is
// grabbed here: the grabs are taken only once the program asks.
#pragma once

#include <memory>
#include <thread>

#include "platform/guardian/connection.h"
#include "platform/guardian/input_relay.h"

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

    struct Opened {
        // Its display is null when the connection did not open; there is no
        // relay then.
        std::unique_ptr<Connection> connection;
        std::unique_ptr<InputRelay> relay;
    };
    // Once, after the thread is done.
    Opened wait();

  private:
    Opened opened_;
    std::thread thread_;
};

}  // namespace platform::guardian
