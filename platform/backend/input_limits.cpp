#include "platform/backend/input_limits.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

int openRegularFile(const std::string& path, std::string& error) {
    // Non-blocking, so that opening a FIFO does not wait for a writer.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        error = std::strerror(errno);
        return -1;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        error = "not a regular file";
        ::close(descriptor);
        return -1;
    }
    // Reads of a regular file do not block anyway; blocking mode for stdio.
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    return descriptor;
}

std::optional<std::string> readBoundedFile(const std::string& path, size_t limit, std::string& error) {
    const int descriptor = openRegularFile(path, error);
    if (descriptor < 0) return std::nullopt;
    std::string contents;
    char chunk[65536];
    for (;;) {
        const ssize_t count = ::read(descriptor, chunk, sizeof chunk);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            error = std::strerror(errno);
            ::close(descriptor);
            return std::nullopt;
        }
        if (count == 0) break;
        // Checked as it is read: the file may grow meanwhile.
        if (contents.size() + static_cast<size_t>(count) > limit) {
            error = "larger than the limit of " + std::to_string(limit) + " bytes";
            ::close(descriptor);
            return std::nullopt;
        }
        contents.append(chunk, static_cast<size_t>(count));
    }
    ::close(descriptor);
    return contents;
}

}  // namespace platform
