/*
 * Sends and takes the link's packets, each one message made of a header and a payload. sendPacket
 * and receivePacket never block; waitForPacket alternates receivePacket with poll until something
 * other than Nothing comes. A descriptor travels beside the bytes as ancillary data, and a
 * received one is either handed to the caller or closed.
 */
#include "platform/lock/link_protocol.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform::lock {

namespace {

struct Header {
    PacketType type;
    uint8_t unused = 0;
    uint16_t length;
};

// Room for the one descriptor a packet may carry.
union DescriptorSpace {
    // Never read by name: it aligns the space for the cmsghdr that the CMSG macros find in it.
    cmsghdr header;
    char space[CMSG_SPACE(sizeof(int))];
};

// The descriptor a received message carried, or -1; any others are closed.
int takeDescriptors(msghdr& message) {
    int taken = -1;
    for (cmsghdr* carried = CMSG_FIRSTHDR(&message); carried != nullptr; carried = CMSG_NXTHDR(&message, carried)) {
        if (carried->cmsg_level != SOL_SOCKET || carried->cmsg_type != SCM_RIGHTS) continue;
        // cmsg_len counts the control header too: on 64-bit Linux one descriptor gives (20 - 16) /
        // 4 = 1. CMSG_SPACE rounds up to 24 there, so a second descriptor can fit, and it would
        // leak if it were not closed.
        const size_t count = (carried->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (size_t i = 0; i < count; ++i) {
            int descriptor;
            std::memcpy(&descriptor, CMSG_DATA(carried) + i * sizeof(int), sizeof(int));
            if (taken < 0) {
                taken = descriptor;
            } else {
                ::close(descriptor);
            }
        }
    }
    return taken;
}

}  // namespace

bool sendPacket(int socket, PacketType type, std::span<const std::byte> payload, int descriptor) {
    // This limit also keeps the cast to the header's 16-bit length from losing anything.
    if (payload.size() > maxPayload) return false;
    Header header{type, 0, static_cast<uint16_t>(payload.size())};
    iovec parts[2] = {{&header, sizeof header}, {const_cast<std::byte*>(payload.data()), payload.size()}};
    msghdr message{};
    message.msg_iov = parts;
    message.msg_iovlen = payload.empty() ? 1 : 2;
    DescriptorSpace control{};
    if (descriptor >= 0) {
        message.msg_control = control.space;
        message.msg_controllen = sizeof control.space;
        cmsghdr* carried = CMSG_FIRSTHDR(&message);
        carried->cmsg_level = SOL_SOCKET;
        carried->cmsg_type = SCM_RIGHTS;
        carried->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(carried), &descriptor, sizeof(int));
    }
    for (;;) {
        // A full link fails with EAGAIN and so returns false at once; only an interrupting signal
        // leads to another try. MSG_NOSIGNAL makes a gone peer an error instead of a SIGPIPE that
        // could end the process.
        const ssize_t sent = ::sendmsg(socket, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent >= 0) return static_cast<size_t>(sent) == sizeof header + payload.size();
        if (errno != EINTR) return false;
    }
}

Received receivePacket(int socket, Packet& packet, int* descriptor) {
    if (descriptor != nullptr) *descriptor = -1;
    Header header{};
    iovec parts[2] = {{&header, sizeof header}, {packet.payload.data(), packet.payload.size()}};
    msghdr message{};
    message.msg_iov = parts;
    message.msg_iovlen = 2;
    DescriptorSpace control{};
    message.msg_control = control.space;
    message.msg_controllen = sizeof control.space;
    ssize_t count;
    // A peer that ended with packets of ours unread makes the next receive
    // fail once with ECONNRESET; what it sent before it ended is still to be
    // read after that.
    do {
        count = ::recvmsg(socket, &message, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
    } while (count < 0 && (errno == EINTR || errno == ECONNRESET));
    if (count < 0) return errno == EAGAIN || errno == EWOULDBLOCK ? Received::Nothing : Received::Closed;
    int carried = takeDescriptors(message);
    if (carried >= 0 && descriptor == nullptr) {
        ::close(carried);
        carried = -1;
    }
    // A packet cut short, or longer than its header says, is no packet of ours.
    if (count == 0 || (message.msg_flags & MSG_TRUNC) != 0 || static_cast<size_t>(count) < sizeof header ||
        static_cast<size_t>(count) != sizeof header + header.length) {
        // The descriptor is already open in this process by now; the caller still sees the -1 set
        // at the top.
        if (carried >= 0) ::close(carried);
        return Received::Closed;
    }
    // Set only once the packet has passed: after a refusal the payload may be overwritten while
    // these still describe an earlier packet.
    packet.type = header.type;
    packet.length = header.length;
    if (descriptor != nullptr) *descriptor = carried;
    return Received::Packet;
}

Received waitForPacket(int socket, Packet& packet, int* descriptor) {
    for (;;) {
        const Received received = receivePacket(socket, packet, descriptor);
        if (received != Received::Nothing) return received;
        pollfd readable{socket, POLLIN, 0};
        // A hang-up wakes poll too, and the next receivePacket then tells what is left to read or
        // that the link is closed.
        if (::poll(&readable, 1, -1) < 0 && errno != EINTR) return Received::Closed;
    }
}

}  // namespace platform::lock
