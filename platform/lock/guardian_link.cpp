#include "platform/lock/guardian_link.h"

#include <poll.h>
#include <string.h>
#include <unistd.h>

#include <cerrno>

#include "platform/backend/run_end.h"
#include "platform/lock/descriptor_number.h"

namespace platform::lock {

GuardianLink::GuardianLink() {
    // Programs the saver might start one day do not inherit it.
    descriptor_ = inheritedDescriptor(linkVariable).value_or(-1);
    if (descriptor_ < 0) return;
    Packet packet;
    if (waitForPacket(descriptor_, packet) != Received::Packet) guardianGone();
    if (packet.type == PacketType::Resume) {
        goesOn_ = true;
        resumed_ = packet.as<ProtectionState>();
        explicit_bzero(packet.payload.data(), packet.payload.size());
        if (!resumed_) guardianGone();
    } else if (packet.type != PacketType::FirstRun) {
        guardianGone();
    }
}

GuardianLink::~GuardianLink() {
    if (resumed_) explicit_bzero(&*resumed_, sizeof *resumed_);
    if (descriptor_ >= 0) ::close(descriptor_);
}

std::optional<ProtectionState> GuardianLink::takeResumedProtection() {
    std::optional<ProtectionState> taken = resumed_;
    if (resumed_) explicit_bzero(&*resumed_, sizeof *resumed_);
    resumed_.reset();
    return taken;
}

void GuardianLink::tell(PacketType type, std::span<const std::byte> payload) {
    // A guardian busy with the compositor reads a moment later: the child
    // waits for room rather than lose what it drew.
    while (!sendPacket(descriptor_, type, payload)) {
        if (errno != EAGAIN && errno != EWOULDBLOCK) guardianGone();
        pollfd writable{descriptor_, POLLOUT, 0};
        if (::poll(&writable, 1, -1) < 0 && errno != EINTR) guardianGone();
    }
}

void GuardianLink::guardianGone() {
    endRunEarly(EarlyEnd::LockGone, "the saver's guardian is gone, and with it the lock; the saver ends");
}

void GuardianLink::latched(const ProtectionState& state) {
    if (active()) tell(PacketType::Latched, std::as_bytes(std::span<const ProtectionState, 1>(&state, 1)));
}

Packet GuardianLink::ask(PacketType question, std::span<const std::byte> payload, PacketType answer, int* descriptor) {
    tell(question, payload);
    Packet packet;
    if (waitForPacket(descriptor_, packet, descriptor) != Received::Packet || packet.type != answer) guardianGone();
    return packet;
}

void GuardianLink::firstFramePresented() {
    if (!active() || firstFrameTold_) return;
    firstFrameTold_ = true;
    tell(PacketType::FirstFrame);
}

void GuardianLink::woke() {
    if (active()) tell(PacketType::Woke);
}

void GuardianLink::overlaid(const Rect& area) {
    if (!active() || area == overlaid_) return;
    overlaid_ = area;
    tell(PacketType::Overlaid, std::as_bytes(std::span<const Rect, 1>(&area, 1)));
}

void GuardianLink::takeInput(std::deque<InputEvent>& into) {
    if (!active()) return;
    Packet packet;
    // The keys may be the password, typed.
    struct Wipe {
        Packet& packet;
        ~Wipe() { explicit_bzero(packet.payload.data(), packet.payload.size()); }
    } wipe{packet};
    for (;;) {
        const Received received = receivePacket(descriptor_, packet);
        if (received == Received::Nothing) return;
        if (received == Received::Closed) guardianGone();
        if (packet.type != PacketType::Input) continue;
        if (std::optional<InputEvent> event = packet.as<InputEvent>()) into.push_back(*event);
    }
}

}  // namespace platform::lock
