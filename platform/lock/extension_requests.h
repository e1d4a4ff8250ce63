// Requests of an X extension built here and sent on Xlib's own connection
// through xcb, for answers that Xlib would wait for one at a time: they go
// out together, and their replies come back in one round trip. Each one that
// stands between the saver's start and the screen covered costs a round trip
// to a server that is busy with every other client.
#pragma once

#include <X11/Xlib.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

namespace platform::lock {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
// A reply as xcb gives it: the 32 bytes every reply starts with, then the
// rest the header's length tells.
using Reply = std::unique_ptr<uint8_t, FreeReply>;

class ExtensionRequests {
  public:
    // `extension` names the extension; xcb keeps its opcode by the object's
    // address, so it lives as long as the process. Asking whether the server
    // has it costs one round trip on a connection, the first time.
    ExtensionRequests(Display* display, xcb_extension_t& extension);

    bool present() const { return present_; }
    // Sends the extension's request `minor`, of `words` after the request's
    // first four bytes, which this fills in; the number to collect its
    // reply by. Only for an extension that is present.
    unsigned send(uint8_t minor, std::span<const uint32_t> words);
    // Waits for the reply to `sequence`: none when the server answered with
    // an error, or the connection is gone.
    Reply reply(unsigned sequence);

  private:
    xcb_connection_t* connection_;
    xcb_extension_t& extension_;
    bool present_ = false;
};

}  // namespace platform::lock
