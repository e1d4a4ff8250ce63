#include "platform/startup/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

namespace platform {

void openClosedStandardStreams() {
    for (int stream = 0; stream <= 2; ++stream) {
        if (::fcntl(stream, F_GETFD) != -1) continue;
        // open() takes the lowest free number, which is this one.
        const int opened = ::open("/dev/null", stream == 0 ? O_RDONLY : O_WRONLY);
        if (opened != stream && opened >= 0) ::close(opened);
    }
}

}  // namespace platform
