/*
 * Builds X extension requests as 32-bit words and sends them through xcb without waiting. Each
 * send gives a sequence number, which awaitReply later trades for the reply's bytes, so several
 * requests can be under way before the first wait.
 */
#include "platform/lock/extension_requests.h"

#include <X11/Xlib-xcb.h>
#include <sys/uio.h>

#include <cstring>
#include <vector>

namespace platform::lock {

ExtensionRequests::ExtensionRequests(Display* display, xcb_extension_t& extension)
    : connection_(XGetXCBConnection(display)), extension_(extension) {
    const xcb_query_extension_reply_t* found = xcb_get_extension_data(connection_, &extension_);
    present_ = found != nullptr && found->present;
}

unsigned ExtensionRequests::send(uint8_t minor, std::span<const uint32_t> words) {
    // The first word is the header, which xcb writes.
    std::vector<uint32_t> request(words.size() + 1, 0);
    // Two words make a 12-byte request: the header at byte 0, the caller's words at bytes 4 and 8.
    std::copy(words.begin(), words.end(), request.begin() + 1);
    return sendBuiltRequest(connection_, std::as_writable_bytes(std::span(request)), &extension_, minor);
}

unsigned sendBuiltRequest(xcb_connection_t* connection, std::span<std::byte> request, xcb_extension_t* extension,
                          uint8_t opcode) {
    // xcb may use the two slots before the request's own.
    iovec parts[3] = {};
    parts[2].iov_base = request.data();
    parts[2].iov_len = request.size();
    const xcb_protocol_request_t protocol{.count = 1, .ext = extension, .opcode = opcode, .isvoid = 0};
    return xcb_send_request(connection, XCB_REQUEST_CHECKED, parts + 2, &protocol);
}

uint32_t replyWord(const Reply& reply, size_t offset) {
    uint32_t value = 0;
    // Copied, so `offset` counts bytes and need not be aligned.
    std::memcpy(&value, reply.get() + offset, sizeof value);
    return value;
}

Reply awaitReply(xcb_connection_t* connection, unsigned sequence) {
    // Zero is what sending returns on a broken connection, so nothing is waited for.
    if (sequence == 0) return nullptr;
    xcb_generic_error_t* error = nullptr;
    Reply answer(static_cast<uint8_t*>(xcb_wait_for_reply(connection, sequence, &error)));
    // xcb leaves the error for the caller to free; without one this frees null, which does
    // nothing.
    std::free(error);
    return answer;
}

}  // namespace platform::lock
