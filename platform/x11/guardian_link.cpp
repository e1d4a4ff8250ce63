#include "platform/x11/guardian_link.h"

#include <unistd.h>

#include "platform/lock/descriptor_number.h"
#include "platform/lock/link_protocol.h"

namespace platform::x11 {

GuardianLink::GuardianLink() {
    // Programs the saver might start one day do not inherit it.
    descriptor_ = lock::inheritedDescriptor(lock::linkVariable).value_or(-1);
}

GuardianLink::~GuardianLink() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

void GuardianLink::tell(bool sent) {
    // A guardian gone leaves the saver to run on by itself.
    if (!sent) {
        ::close(descriptor_);
        descriptor_ = -1;
    }
}

void GuardianLink::grabbing() {
    if (descriptor_ >= 0) tell(lock::sendPacket(descriptor_, lock::PacketType::Grabbing));
}

void GuardianLink::retainWindows(Display* display) {
    if (descriptor_ >= 0) XSetCloseDownMode(display, RetainTemporary);
}

void GuardianLink::covered(Display* display, ::Window window) {
    if (descriptor_ < 0) return;
    // The guardian lowers its cover only once the window is on the screen.
    XSync(display, False);
    tell(lock::sendValue(descriptor_, lock::PacketType::Covered, static_cast<uint32_t>(window)));
}

void GuardianLink::releaseWindows(Display* display) {
    if (descriptor_ >= 0) XSetCloseDownMode(display, DestroyAll);
}

}  // namespace platform::x11
