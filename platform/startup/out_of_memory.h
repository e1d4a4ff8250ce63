// Running out of memory ends the run with a message and a status of its
// own, never with an abort: status 2, as for any input too large to handle;
// in a child of the guardian a status the program never gives, so that the
// guardian keeps the screen locked and starts the saver again.
#pragma once

namespace platform {

void endRunsOutOfMemoryWithAMessage();

}  // namespace platform
