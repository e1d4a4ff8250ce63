#include "platform/lock/device_grab_request.h"

#include <sys/uio.h>
#include <xcb/xcbext.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// The wire layout of the requests; after the other headers, as its names
// of the core types are its own until its end.
#include <X11/extensions/XI2proto.h>

namespace platform::lock {

unsigned askForDeviceGrab(xcb_connection_t* xcb, int opcode, ::Window window, int device, const DeviceEventMask& mask) {
    // The mask goes in whole 4-byte units, padded with zeros.
    constexpr size_t maskUnits = (sizeof mask + 3) / 4;
    alignas(uint32_t) std::array<uint8_t, sz_xXIGrabDeviceReq + maskUnits * 4> bytes{};
    xXIGrabDeviceReq request{};
    request.reqType = static_cast<uint8_t>(opcode);
    request.ReqType = X_XIGrabDevice;
    request.length = static_cast<uint16_t>(bytes.size() / 4);
    request.grab_window = static_cast<uint32_t>(window);
    request.time = CurrentTime;
    request.cursor = None;
    request.deviceid = static_cast<uint16_t>(device);
    request.grab_mode = XIGrabModeAsync;
    request.paired_device_mode = XIGrabModeAsync;
    request.owner_events = False;
    request.mask_len = static_cast<uint16_t>(maskUnits);
    std::memcpy(bytes.data(), &request, sz_xXIGrabDeviceReq);
    std::memcpy(bytes.data() + sz_xXIGrabDeviceReq, mask.data(), sizeof mask);

    // xcb keeps the two parts before the request's own for its use. With no
    // extension named, it writes `opcode` as the major one, the first byte.
    std::array<iovec, 3> parts{};
    parts[2].iov_base = bytes.data();
    parts[2].iov_len = bytes.size();
    xcb_protocol_request_t protocol{1, nullptr, static_cast<uint8_t>(opcode), 0};
    // Checked: an error comes back to deviceGrabStatus, not among the events.
    return xcb_send_request(xcb, XCB_REQUEST_CHECKED, parts.data() + 2, &protocol);
}

std::optional<int> deviceGrabStatus(xcb_connection_t* xcb, unsigned request) {
    if (request == 0) return std::nullopt;
    xcb_generic_error_t* error = nullptr;
    void* reply = xcb_wait_for_reply(xcb, request, &error);
    std::free(error);
    if (reply == nullptr) return std::nullopt;
    xXIGrabDeviceReply answer{};
    std::memcpy(&answer, reply, sz_xXIGrabDeviceReply);
    std::free(reply);
    return answer.status;
}

}  // namespace platform::lock
