/*
 * Carries the child's end of a packet link to its guardian. The constructor reads one packet that
 * settles whether the run is new or resumed. After that, state changes go out as packets and input
 * is drained from the same descriptor, so the window must be asked for before input is read. A
 * failed send, a closed link or an unexpected reply ends the process through guardianGone(), so
 * code after such a check can rely on its result.
 */
#include "platform/x11/guardian_link.h"

#include <string.h>
#include <unistd.h>

#include "platform/backend/run_end.h"
#include "platform/lock/descriptor_number.h"
#include "platform/lock/link_protocol.h"

namespace platform::x11 {

GuardianLink::GuardianLink() {
    // Programs the saver might start one day do not inherit it.
    descriptor_ = lock::inheritedDescriptor(lock::linkVariable).value_or(-1);
    if (descriptor_ < 0) return;
    lock::Packet packet;
    if (lock::waitForPacket(descriptor_, packet) != lock::Received::Packet) guardianGone();
    // The first packet must be Resume or FirstRun; any other type ends the run.
    if (packet.type == lock::PacketType::Resume) {
        goesOn_ = true;
        resumed_ = packet.as<ProtectionState>();
        explicit_bzero(packet.payload.data(), packet.payload.size());
        // Tested after the wipe, so the buffer is cleared either way. A Resume whose payload does
        // not convert ends the run instead of starting it without the earlier protection.
        if (!resumed_) guardianGone();
    } else if (packet.type != lock::PacketType::FirstRun) {
        guardianGone();
    }
}

GuardianLink::~GuardianLink() {
    if (resumed_) explicit_bzero(&*resumed_, sizeof *resumed_);
    if (descriptor_ >= 0) ::close(descriptor_);
}

// Wipes and empties the member after copying it, so a second call gives nothing. The copy handed
// out is the caller's to wipe.
std::optional<ProtectionState> GuardianLink::takeResumedProtection() {
    std::optional<ProtectionState> taken = resumed_;
    if (resumed_) explicit_bzero(&*resumed_, sizeof *resumed_);
    resumed_.reset();
    return taken;
}

void GuardianLink::send(bool sent) {
    if (!sent) guardianGone();
}

void GuardianLink::guardianGone() {
    // Nothing of the program's holds the screen: there is nothing to finish.
    endRunEarly(EarlyEnd::LockGone, "the saver's guardian is gone, and with it the lock; the saver ends");
}

void GuardianLink::latched(const ProtectionState& state) {
    if (active()) send(lock::sendValue(descriptor_, lock::PacketType::Latched, state));
}

::Window GuardianLink::requestWindow(Pixmap picture) {
    // Call only while active(), which is not tested here. Without a picture the packet goes out
    // with no payload.
    send(picture == None ? lock::sendPacket(descriptor_, lock::PacketType::WantWindow)
                         : lock::sendValue(descriptor_, lock::PacketType::WantWindow, static_cast<uint32_t>(picture)));
    // Input comes only once the screen is covered, after the window.
    lock::Packet packet;
    if (lock::waitForPacket(descriptor_, packet) != lock::Received::Packet ||
        packet.type != lock::PacketType::SaverWindow) {
        guardianGone();
    }
    const std::optional<uint32_t> window = packet.as<uint32_t>();
    if (!window || *window == None) guardianGone();
    return *window;
}

void GuardianLink::firstFramePresented() {
    if (!active() || firstFrameTold_) return;
    firstFrameTold_ = true;
    send(lock::sendPacket(descriptor_, lock::PacketType::FirstFrame));
}

void GuardianLink::woke() {
    if (active()) send(lock::sendPacket(descriptor_, lock::PacketType::Woke));
}

void GuardianLink::overlaid(const Rect& area) {
    // An area equal to the last one sent is not sent again.
    if (!active() || area == overlaid_) return;
    overlaid_ = area;
    send(lock::sendValue(descriptor_, lock::PacketType::Overlaid, area));
}

void GuardianLink::takeInput(std::deque<InputEvent>& into) {
    if (!active()) return;
    lock::Packet packet;
    // The keys may be the password, typed.
    struct Wipe {
        lock::Packet& packet;
        ~Wipe() { explicit_bzero(packet.payload.data(), packet.payload.size()); }
    } wipe{packet};
    // Drains the link until nothing is waiting. Other packet types are skipped, and so is an Input
    // packet whose payload does not convert.
    for (;;) {
        const lock::Received received = lock::receivePacket(descriptor_, packet);
        if (received == lock::Received::Nothing) return;
        if (received == lock::Received::Closed) guardianGone();
        if (packet.type != lock::PacketType::Input) continue;
        if (std::optional<InputEvent> event = packet.as<InputEvent>()) into.push_back(*event);
    }
}

}  // namespace platform::x11
