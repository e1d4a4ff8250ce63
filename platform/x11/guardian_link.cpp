#include "platform/x11/guardian_link.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/backend/guardian_link_protocol.h"

namespace platform::x11 {

GuardianLink::GuardianLink() {
    const char* named = std::getenv(guardian::linkVariable);
    if (named == nullptr) return;
    char* end = nullptr;
    const long descriptor = std::strtol(named, &end, 10);
    if (end == named || *end != '\0' || descriptor < 0 || ::fcntl(static_cast<int>(descriptor), F_GETFD) < 0) return;
    descriptor_ = static_cast<int>(descriptor);
    // Programs the saver might start one day need not inherit it.
    ::fcntl(descriptor_, F_SETFD, FD_CLOEXEC);
}

GuardianLink::~GuardianLink() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

void GuardianLink::tell(const char* line) {
    if (descriptor_ < 0) return;
    // A guardian gone leaves the saver to run on by itself.
    if (::send(descriptor_, line, std::strlen(line), MSG_NOSIGNAL) < 0) {
        ::close(descriptor_);
        descriptor_ = -1;
    }
}

void GuardianLink::grabbing() {
    tell("grab\n");
}

void GuardianLink::retainWindows(Display* display) {
    if (descriptor_ >= 0) XSetCloseDownMode(display, RetainTemporary);
}

void GuardianLink::covered(Display* display, ::Window window) {
    if (descriptor_ < 0) return;
    // The guardian lowers its cover only once the window is on the screen.
    XSync(display, False);
    char line[64];
    std::snprintf(line, sizeof line, "covered 0x%lx\n", window);
    tell(line);
}

void GuardianLink::releaseWindows(Display* display) {
    if (descriptor_ >= 0) XSetCloseDownMode(display, DestroyAll);
}

}  // namespace platform::x11
