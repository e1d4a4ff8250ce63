// The guardian: in saver mode on X11 the executable's process is a small
// parent that runs the program in a child and watches it. It draws nothing,
// shows no dialog and reads no settings.
//
// The child keeps its windows alive past its death (the X close-down mode
// RetainTemporary, set once it holds both grabs and before it maps its
// window), so a crash leaves the last frame on the screen instead of the
// desktop, and a key in the gap before the guardian's grab lands on the dead
// child's window, which has the focus, never on another program. The
// guardian then maps its own black cover on top, takes the focus, the
// keyboard and the pointer, destroys what the child left, and starts a new
// child, handing the grabs over when the child is about to take them. After
// 5 crashes within 60 s it starts no more children and keeps the screen
// covered and grabbed.
//
// The child is the guardian's only child process; it finds the guardian
// through the descriptor named by SINKWELL_GUARDIAN_FD in its environment
// (platform/lock/link_protocol.h).
#pragma once

#include <optional>

namespace platform::guardian {

// Runs this process as the guardian of a child that runs `argv` again, and
// gives the status to end with: the child's own when it ends as the program
// does (0, 1 or 2). Nothing when this process is the child, or when no
// display opens; the caller then runs the program itself.
std::optional<int> guard(char** argv);

}  // namespace platform::guardian
