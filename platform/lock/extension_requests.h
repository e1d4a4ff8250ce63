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

// Sends `request`, whole: xcb fills in its first four bytes, the opcodes and
// the length. With `extension` named, xcb asks for its major opcode (once on
// a connection) and writes `opcode` as the minor one; without, `opcode` is the
// major one, for an extension whose opcode the caller knows. Checked, so that
// an error comes back to awaitReply rather than to Xlib's handler. The
// number to collect the reply by, or 0 when the connection is broken.
unsigned sendBuiltRequest(xcb_connection_t* connection, std::span<std::byte> request, xcb_extension_t* extension,
                          uint8_t opcode);
// Waits for the reply to `sequence`: none when the server answered with an
// error, or the connection is gone.
Reply awaitReply(xcb_connection_t* connection, unsigned sequence);

// The 32-bit value at `offset` in `reply`, which the caller knows to be long enough.
uint32_t replyWord(const Reply& reply, size_t offset);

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
    Reply reply(unsigned sequence) { return awaitReply(connection_, sequence); }

  private:
    xcb_connection_t* connection_;
    xcb_extension_t& extension_;
    bool present_ = false;
};

}  // namespace platform::lock
