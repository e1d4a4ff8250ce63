// The guardian where the compositor offers the session lock. The child asks
// for the lock and tells the guardian once the compositor has locked the
// session; from then on the compositor keeps it locked whatever becomes of
// the child, so a child that dies leaves the session locked, and the
// guardian starts a new one that takes the abandoned lock over, with the
// protection latched so far. A signal that ends the guardian has the child
// give the session back first.
#pragma once

#include <optional>
#include <string>

namespace platform::wayland_guardian {

// Guards the saver on the compositor at `socketName`; the status to end with.
std::optional<int> guardSessionLock(char** argv, const std::string& socketName);

}  // namespace platform::wayland_guardian
