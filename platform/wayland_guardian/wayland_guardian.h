// The guardian on Wayland: in saver mode the executable's process runs the
// program in a child and keeps the session locked should the child crash,
// the way the compositor allows (platform/wayland/lock_path.h). It opens no
// X display: one it opened would be the session's Xwayland, and a lock of
// that would hold nothing of the Wayland session.
//
// Where the compositor offers the session lock, the compositor itself keeps
// the session locked when the child dies: the guardian holds nothing of the
// screen, and only starts a new child, which takes the abandoned lock over
// and asks for the password the first one latched (session_lock_guardian.h).
// On the layer shell the lock ends with the client that holds it: there the
// guardian holds it itself (layer_shell_guardian.h).
#pragma once

#include <optional>

namespace platform::wayland_guardian {

// Runs this process as the guardian of a child that runs `argv` again, and
// gives the status to end with. Nothing when this process is the child, when
// no compositor answers, or where the lock is not the guardian's to keep;
// the caller then runs the program itself.
std::optional<int> guard(char** argv);

}  // namespace platform::wayland_guardian
