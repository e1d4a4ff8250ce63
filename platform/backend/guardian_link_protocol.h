// The link between the guardian and the program it runs in a child: the
// guardian (platform/guardian) holds one end, the X11 backend's
// GuardianLink the other, and the start-up code asks whether it runs
// guarded. It lives here, beside the backend seam, because those three
// layers may not see each other's folders.
#pragma once

namespace platform::guardian {

// The name of the environment variable that tells the child its descriptor.
inline constexpr const char* linkVariable = "SINKWELL_GUARDIAN_FD";

}  // namespace platform::guardian
