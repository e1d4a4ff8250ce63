#include "platform/x11/guardian_link.h"

#include <string.h>

#include "platform/lock/link_protocol.h"

namespace platform::x11 {

::Window GuardianLink::requestWindow(Pixmap picture) {
    if (picture == None) {
        link_.send(lock::PacketType::WantWindow);
    } else {
        link_.sendValue(lock::PacketType::WantWindow, static_cast<uint32_t>(picture));
    }
    // Input comes only once the screen is covered, after the window.
    lock::Packet packet;
    link_.waitFor(packet);
    const std::optional<uint32_t> window = packet.as<uint32_t>();
    if (packet.type != lock::PacketType::SaverWindow || !window || *window == None) link_.guardianGone();
    return window.value_or(None);
}

void GuardianLink::firstFramePresented() {
    if (!active() || firstFrameTold_) return;
    firstFrameTold_ = true;
    link_.send(lock::PacketType::FirstFrame);
}

void GuardianLink::overlaid(const Rect& area) {
    if (!active() || area == overlaid_) return;
    overlaid_ = area;
    link_.sendValue(lock::PacketType::Overlaid, area);
}

void GuardianLink::takeInput(std::deque<InputEvent>& into) {
    lock::Packet packet;
    // The keys may be the password, typed.
    struct Wipe {
        lock::Packet& packet;
        ~Wipe() { explicit_bzero(packet.payload.data(), packet.payload.size()); }
    } wipe{packet};
    while (link_.take(packet)) {
        if (packet.type != lock::PacketType::Input) continue;
        if (std::optional<InputEvent> event = packet.as<InputEvent>()) into.push_back(*event);
    }
}

}  // namespace platform::x11
