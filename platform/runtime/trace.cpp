/*
 * Hands finished trace lines to a single sink shared by the process. The pointer sink_ is both
 * target and switch: setSink keeps the function in a static local and points sink_ at it, or
 * clears it for an empty function, and write drops lines while it is null.
 */
#include "platform/runtime/trace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/runtime/call_observers.h"

namespace platform {

Trace::Sink* Trace::sink_ = nullptr;

void Trace::setSink(Sink sink) {
    static Sink current;
    current = std::move(sink);
    sink_ = current ? &current : nullptr;
    setCallObserver(CallObserver::Trace, sink_ != nullptr);
}

void Trace::setStream(std::FILE* stream) {
    setSink([stream](const std::string& line) {
        std::fputs(line.c_str(), stream);
        std::fputc('\n', stream);
        std::fflush(stream);
    });
}

void Trace::write(const std::string& line) {
    if (sink_ != nullptr) (*sink_)(line);
}

std::FILE* openTraceFile(const std::string& path) {
    // The mode applies only when open creates the file; an existing one keeps its own until
    // fchmod.
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0600);
    if (descriptor < 0) return nullptr;
    // Only a file: a trace into /dev/null or a terminal leaves its mode alone.
    struct stat status {};
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) ::fchmod(descriptor, 0600);
    std::FILE* file = ::fdopen(descriptor, "w");
    if (file == nullptr) ::close(descriptor);
    return file;
}

}  // namespace platform
