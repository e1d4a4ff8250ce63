/*
 * Lets one saver per display run by holding a flock on a file named after the display. The
 * constructors hand a path to take(), which tries once without waiting. It ends with the
 * descriptor kept, with heldElsewhere_ set, or with neither when the check could not be made, so a
 * caller must not read "not held" as "another saver runs".
 */
#include "platform/lock/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform::lock {

std::string InstanceLock::displayKey(const std::string& displayName) {
    // The last colon splits, so a host with colons stays whole: "a::0" gives host "a:" and number
    // "0", and in the end "a__0".
    const size_t colon = displayName.rfind(':');
    std::string host = colon == std::string::npos ? std::string() : displayName.substr(0, colon);
    std::string number = colon == std::string::npos ? displayName : displayName.substr(colon + 1);
    // The screen does not matter: the lock covers the whole display.
    number = number.substr(0, number.find('.'));
    if (host == "unix" || host == "localhost" || host.ends_with("/unix")) host.clear();
    std::string key = host.empty() ? number : host + "_" + number;
    // A slash left in would turn the file name into a path: "/tmp/x:0" becomes "_tmp_x_0".
    for (char& c : key) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '-' || c == '_';
        if (!plain) c = '_';
    }
    return key.empty() ? "_" : key;
}

std::string InstanceLock::defaultPath() {
    const char* display = std::getenv("DISPLAY");
    const std::string name = "sinkwell-display-" + displayKey(display != nullptr ? display : "") + ".lock";
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // A relative path would depend on the working directory, and two savers could then lock
    // different files.
    if (runtime != nullptr && runtime[0] == '/') {
        struct stat directory {};
        if (::stat(runtime, &directory) == 0 && S_ISDIR(directory.st_mode)) return std::string(runtime) + "/" + name;
    }
    // /tmp is shared: a folder of our own, which no other user can have
    // planted (a link, a folder of theirs, one others may write to).
    const std::string folder = "/tmp/sinkwell-" + std::to_string(::getuid());
    ::mkdir(folder.c_str(), 0700);
    struct stat own {};
    // mkdir's result goes unchecked because whatever stands there now is examined instead. lstat
    // does not follow a link, so a link is no directory here; mode 0750 leaves 050 under the mask
    // and is refused.
    if (::lstat(folder.c_str(), &own) != 0 || !S_ISDIR(own.st_mode) || own.st_uid != ::getuid() ||
        (own.st_mode & 077) != 0) {
        std::fprintf(stderr, "sinkwell: %s is not a folder of this user's alone; not checking for another saver\n",
                     folder.c_str());
        return "";
    }
    return folder + "/" + name;
}

InstanceLock::InstanceLock() {
    take(defaultPath());
}

InstanceLock::InstanceLock(const std::string& path) {
    take(path);
}

InstanceLock::~InstanceLock() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

void InstanceLock::take(const std::string& path) {
    if (path.empty()) return;
    // /tmp is shared: refuse a link someone planted there, and a file that
    // is not ours, rather than lock (or create) something else.
    const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        std::fprintf(stderr, "sinkwell: cannot open the lock file %s (%s); not checking for another saver\n",
                     path.c_str(), std::strerror(errno));
        return;
    }
    struct stat file {};
    // Asked of the open descriptor, not the path, so the file examined is the one locked below.
    if (::fstat(descriptor, &file) != 0 || !S_ISREG(file.st_mode) || file.st_uid != ::getuid()) {
        std::fprintf(stderr, "sinkwell: the lock file %s is not a file of this user; not checking for another saver\n",
                     path.c_str());
        ::close(descriptor);
        return;
    }
    // LOCK_NB makes a held lock fail at once with EWOULDBLOCK; other errors leave heldElsewhere_
    // false.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            heldElsewhere_ = true;
        else
            std::fprintf(stderr, "sinkwell: cannot lock %s (%s)\n", path.c_str(), std::strerror(errno));
        ::close(descriptor);
        return;
    }
    // Stays open while this object lives, since closing it gives up the lock.
    descriptor_ = descriptor;
}

}  // namespace platform::lock
