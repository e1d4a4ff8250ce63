/*
 * Opens or creates a lock file, checks that it is a regular file of this user and asks for an
 * exclusive lock without waiting. Both constructors do this through take(), and the open
 * descriptor stands for the lock until the destructor closes it. Besides held and held elsewhere
 * there is a third outcome, neither, when the file could not be used.
 */
#include "platform/x11/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform::x11 {

// An unset or relative XDG_RUNTIME_DIR, or one that is no directory, falls through to /tmp. The
// user id keeps users apart there: 1000 gives /tmp/sinkwell-1000.lock.
std::string InstanceLock::defaultPath() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') {
        struct stat directory {};
        if (::stat(runtime, &directory) == 0 && S_ISDIR(directory.st_mode)) {
            return std::string(runtime) + "/sinkwell.lock";
        }
    }
    return "/tmp/sinkwell-" + std::to_string(::getuid()) + ".lock";
}

InstanceLock::InstanceLock() {
    take(defaultPath());
}

InstanceLock::InstanceLock(const std::string& path) {
    take(path);
}

InstanceLock::~InstanceLock() {
    // Closing drops the lock; the file itself stays for the next run to open.
    if (descriptor_ >= 0) ::close(descriptor_);
}

void InstanceLock::take(const std::string& path) {
    // /tmp is shared: refuse a link someone planted there, and a file that
    // is not ours, rather than lock (or create) something else.
    const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        std::fprintf(stderr, "sinkwell: cannot open the lock file %s (%s); not checking for another saver\n",
                     path.c_str(), std::strerror(errno));
        return;
    }
    struct stat file {};
    // The open file is examined, not the path, so what is checked is also what gets locked.
    if (::fstat(descriptor, &file) != 0 || !S_ISREG(file.st_mode) || file.st_uid != ::getuid()) {
        std::fprintf(stderr, "sinkwell: the lock file %s is not a file of this user; not checking for another saver\n",
                     path.c_str());
        ::close(descriptor);
        return;
    }
    // LOCK_NB turns a lock held by another into EWOULDBLOCK at once instead of a wait. Other
    // errors leave heldElsewhere_ false.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            heldElsewhere_ = true;
        else
            std::fprintf(stderr, "sinkwell: cannot lock %s (%s)\n", path.c_str(), std::strerror(errno));
        ::close(descriptor);
        return;
    }
    descriptor_ = descriptor;
}

}  // namespace platform::x11
