// A program started with its standard streams closed (xautolock starts its
// locker so) would give their numbers to the first files and connections it
// opens, and a message written to stderr would then go into an X connection.
#pragma once

namespace platform {

// Opens /dev/null as each of the standard input, output and error that is
// not open.
void openClosedStandardStreams();

}  // namespace platform
