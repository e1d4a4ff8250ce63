#include "platform/lock/link_protocol.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>

#include <cerrno>

namespace platform::lock {

namespace {

struct Header {
    PacketType type;
    uint8_t unused = 0;
    uint16_t length;
};

}  // namespace

bool sendPacket(int socket, PacketType type, std::span<const std::byte> payload) {
    if (payload.size() > maxPayload) return false;
    Header header{type, 0, static_cast<uint16_t>(payload.size())};
    iovec parts[2] = {{&header, sizeof header}, {const_cast<std::byte*>(payload.data()), payload.size()}};
    msghdr message{};
    message.msg_iov = parts;
    message.msg_iovlen = payload.empty() ? 1 : 2;
    for (;;) {
        const ssize_t sent = ::sendmsg(socket, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent >= 0) return static_cast<size_t>(sent) == sizeof header + payload.size();
        if (errno != EINTR) return false;
    }
}

Received receivePacket(int socket, Packet& packet) {
    Header header{};
    iovec parts[2] = {{&header, sizeof header}, {packet.payload.data(), packet.payload.size()}};
    msghdr message{};
    message.msg_iov = parts;
    message.msg_iovlen = 2;
    ssize_t count;
    // A peer that ended with packets of ours unread makes the next receive
    // fail once with ECONNRESET; what it sent before it ended is still to be
    // read after that.
    do {
        count = ::recvmsg(socket, &message, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
    } while (count < 0 && (errno == EINTR || errno == ECONNRESET));
    if (count < 0) return errno == EAGAIN || errno == EWOULDBLOCK ? Received::Nothing : Received::Closed;
    // A packet cut short, or longer than its header says, is no packet of ours.
    if (count == 0 || (message.msg_flags & MSG_TRUNC) != 0 || static_cast<size_t>(count) < sizeof header ||
        static_cast<size_t>(count) != sizeof header + header.length) {
        return Received::Closed;
    }
    packet.type = header.type;
    packet.length = header.length;
    return Received::Packet;
}

Received waitForPacket(int socket, Packet& packet) {
    for (;;) {
        const Received received = receivePacket(socket, packet);
        if (received != Received::Nothing) return received;
        pollfd readable{socket, POLLIN, 0};
        if (::poll(&readable, 1, -1) < 0 && errno != EINTR) return Received::Closed;
    }
}

}  // namespace platform::lock
