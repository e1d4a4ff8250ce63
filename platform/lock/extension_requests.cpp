#include "platform/lock/extension_requests.h"

#include <X11/Xlib-xcb.h>
#include <sys/uio.h>

#include <vector>

namespace platform::lock {

ExtensionRequests::ExtensionRequests(Display* display, xcb_extension_t& extension)
    : connection_(XGetXCBConnection(display)), extension_(extension) {
    const xcb_query_extension_reply_t* found = xcb_get_extension_data(connection_, &extension_);
    present_ = found != nullptr && found->present;
}

unsigned ExtensionRequests::send(uint8_t minor, std::span<const uint32_t> words) {
    // The first word is the header: xcb writes the extension's opcode, the
    // request's and the length into it.
    std::vector<uint32_t> request(words.size() + 1, 0);
    std::copy(words.begin(), words.end(), request.begin() + 1);
    // xcb may use the two slots before the request's own.
    iovec parts[3] = {};
    parts[2].iov_base = request.data();
    parts[2].iov_len = request.size() * sizeof(uint32_t);
    const xcb_protocol_request_t protocol{.count = 1, .ext = &extension_, .opcode = minor, .isvoid = 0};
    return xcb_send_request(connection_, XCB_REQUEST_CHECKED, parts + 2, &protocol);
}

Reply ExtensionRequests::reply(unsigned sequence) {
    xcb_generic_error_t* error = nullptr;
    Reply answer(static_cast<uint8_t*>(xcb_wait_for_reply(connection_, sequence, &error)));
    std::free(error);
    return answer;
}

}  // namespace platform::lock
