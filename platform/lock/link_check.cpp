/*
 * Decides whether the descriptor named in the environment leads to this process's parent, and
 * drops the variable when it does not. The checks in guardianLinkProblem go from the text to the
 * socket's kind, the peer's credentials and the name this process was started by; the first to
 * fail supplies the message. dropForgedGuardianLink acts on that answer, so it has to run before
 * other code reads the variable.
 */
#include "platform/lock/link_check.h"

#include <sys/auxv.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/lock/bench_start.h"
#include "platform/lock/descriptor_number.h"
#include "platform/lock/link_protocol.h"

namespace platform::lock {

namespace {

// A failed call gives -1, which is neither AF_UNIX nor SOCK_SEQPACKET, so a closed descriptor
// fails the caller's comparison.
int socketOption(int descriptor, int option) {
    int value = -1;
    socklen_t length = sizeof value;
    if (::getsockopt(descriptor, SOL_SOCKET, option, &value, &length) != 0) return -1;
    return value;
}

}  // namespace

std::string guardianLinkProblem(const char* descriptorText) {
    const std::optional<int> number = parseDescriptorNumber(descriptorText);
    if (!number) return "it is not a descriptor number";
    const int descriptor = *number;
    const std::string named = "descriptor " + std::to_string(descriptor);
    if (socketOption(descriptor, SO_DOMAIN) != AF_UNIX || socketOption(descriptor, SO_TYPE) != SOCK_SEQPACKET) {
        return named + " is no local packet socket";
    }
    ucred peer{};
    socklen_t length = sizeof peer;
    if (::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.pid <= 0) {
        return named + " has no peer";
    }
    // The kernel records a socket pair's credentials when the pair is made, so one made before the
    // fork names the parent here.
    if (peer.pid != ::getppid()) {
        return "its peer is process " + std::to_string(peer.pid) + ", not the parent " + std::to_string(::getppid());
    }
    if (peer.uid != ::getuid()) return "its peer runs as another user";
    const auto* startName = reinterpret_cast<const char*>(::getauxval(AT_EXECFN));
    if (startName == nullptr || (std::strcmp(startName, childProgramPath) != 0 && !isBenchStartName(startName))) {
        return "the parent does not run this program";
    }
    return "";
}

void dropForgedGuardianLink() {
    const char* named = std::getenv(linkVariable);
    if (named == nullptr) return;
    const std::string problem = guardianLinkProblem(named);
    if (problem.empty()) return;
    std::fprintf(stderr, "sinkwell: %s=%s is no link from a guardian (%s), so it is ignored\n", linkVariable, named,
                 problem.c_str());
    ::unsetenv(linkVariable);
}

}  // namespace platform::lock
