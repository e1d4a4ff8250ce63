/*
 * Tests whether the descriptor named in the environment is a link from a guardian that is this
 * process's parent. guardianLinkProblem returns the first condition that fails, or an empty string
 * when all hold. dropForgedGuardianLink prints that reason and unsets the variable, so a later
 * reader finds no link.
 */
#include "platform/startup/guardian_link_check.h"

#include <sys/auxv.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/backend/guardian_link_protocol.h"

namespace platform {

namespace {

// What the guardian starts its child by; see the header.
constexpr const char* guardianStartName = "/proc/self/exe";

// A failed call gives -1, which is neither AF_UNIX nor SOCK_STREAM, so the caller's comparisons
// fail too.
int socketOption(int descriptor, int option) {
    int value = -1;
    socklen_t length = sizeof value;
    if (::getsockopt(descriptor, SOL_SOCKET, option, &value, &length) != 0) return -1;
    return value;
}

}  // namespace

std::string guardianLinkProblem(const char* descriptorText) {
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(descriptorText, &end, 10);
    // "7x" leaves end at the x and an empty text leaves it at the start; both are refused. The
    // INT_MAX bound keeps the cast below from changing the number.
    if (end == descriptorText || *end != '\0' || errno != 0 || number < 0 || number > INT_MAX) {
        return "it is not a descriptor number";
    }
    const int descriptor = static_cast<int>(number);
    if (socketOption(descriptor, SO_DOMAIN) != AF_UNIX || socketOption(descriptor, SO_TYPE) != SOCK_STREAM) {
        return "descriptor " + std::to_string(descriptor) + " is no local stream socket";
    }
    ucred peer{};
    socklen_t length = sizeof peer;
    if (::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.pid <= 0) {
        return "descriptor " + std::to_string(descriptor) + " has no peer";
    }
    if (peer.pid != ::getppid()) {
        return "its peer is process " + std::to_string(peer.pid) + ", not the parent " + std::to_string(::getppid());
    }
    if (peer.uid != ::getuid()) return "its peer runs as another user";
    // AT_EXECFN is the path that was passed to execve, so a start by any other path differs here.
    const auto* startName = reinterpret_cast<const char*>(::getauxval(AT_EXECFN));
    if (startName == nullptr || std::strcmp(startName, guardianStartName) != 0) {
        return "the parent does not run this program";
    }
    return "";
}

void dropForgedGuardianLink() {
    const char* named = std::getenv(guardian::linkVariable);
    if (named == nullptr) return;
    const std::string problem = guardianLinkProblem(named);
    if (problem.empty()) return;
    // The text of named lies in the environment, so it is printed before unsetenv.
    std::fprintf(stderr, "sinkwell: %s=%s is no link from a guardian (%s), so it is ignored\n",
                 guardian::linkVariable, named, problem.c_str());
    ::unsetenv(guardian::linkVariable);
}

}  // namespace platform
