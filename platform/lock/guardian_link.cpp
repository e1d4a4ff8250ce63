/*
 * Carries the run's exchanges with its guardian over one ChildLink: questions block until
 * answered, the first frame and the overlaid area are told only when new, and waiting input is
 * drained into the caller's queue.
 */
#include "platform/lock/guardian_link.h"

#include <string.h>

namespace platform::lock {

Packet GuardianLink::ask(PacketType question, std::span<const std::byte> payload, PacketType answer, int* descriptor) {
    link_.send(question, payload);
    Packet packet;
    link_.waitFor(packet, descriptor);
    // An input packet arriving here also ends the run, so a returned packet has the type asked
    // for.
    if (packet.type != answer) guardianGone();
    return packet;
}

void GuardianLink::firstFramePresented() {
    if (!active() || firstFrameTold_) return;
    firstFrameTold_ = true;
    link_.send(PacketType::FirstFrame);
}

void GuardianLink::overlaid(const Rect& area) {
    if (!active() || area == overlaid_) return;
    overlaid_ = area;
    link_.sendValue(PacketType::Overlaid, area);
}

void GuardianLink::takeInput(std::deque<InputEvent>& into) {
    Packet packet;
    // The keys may be the password, typed.
    struct Wipe {
        Packet& packet;
        ~Wipe() { explicit_bzero(packet.payload.data(), packet.payload.size()); }
    } wipe{packet};
    while (link_.take(packet)) {
        if (packet.type != PacketType::Input) continue;
        // A payload that does not read as an InputEvent is dropped.
        if (std::optional<InputEvent> event = packet.as<InputEvent>()) into.push_back(*event);
    }
}

void GuardianLink::guardianGone() {
    ChildLink::runEndsWithTheLock();
}

}  // namespace platform::lock
