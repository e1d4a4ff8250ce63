#include "platform/lock/device_grab_request.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "platform/lock/extension_requests.h"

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

    return sendBuiltRequest(xcb, std::as_writable_bytes(std::span(bytes)), nullptr, static_cast<uint8_t>(opcode));
}

std::optional<int> deviceGrabStatus(xcb_connection_t* xcb, unsigned request) {
    const Reply reply = awaitReply(xcb, request);
    if (!reply) return std::nullopt;
    xXIGrabDeviceReply answer{};
    std::memcpy(&answer, reply.get(), sz_xXIGrabDeviceReply);
    return answer.status;
}

}  // namespace platform::lock
