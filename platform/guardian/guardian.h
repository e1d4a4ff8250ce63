// The guardian: in saver mode on X11 the executable's process is a small
// parent that holds the lock and runs the program in a child. It draws
// nothing, shows no dialog and reads no settings; the child draws and asks.
//
// The guardian starts the first child at once, so that the program starts
// while the guardian gets ready: it makes sure on its own connection that
// the display is one it can lock (a refusal ends the child, which waits for
// the word to go on before the program starts), and takes the display's
// instance lock and the sleep lock. Once the child has checked its settings and its font
// and asks for its window, the guardian takes both grabs (refusing, with
// nothing shown, when another program keeps one for 3 s; a child that
// refuses ends before anything is grabbed), maps the saver's window over the
// screen, in its backdrop, with black covers over the rest, and tells the
// child the window's id: the child draws into it and gets its input from the
// guardian. So a crash of the child moves nothing on the screen: the window
// keeps the last frame, the grabs stay, and a new child goes on from what is
// on the screen, with the protection the first one latched (it never
// refuses). After 5 crashes within 60 s no child is started again, and the
// screen stays black and grabbed.
//
// SIGTERM, SIGINT and SIGHUP end the guardian cleanly: the child goes, the
// windows, the grabs and the sleep lock are given back, and the guardian
// ends by the same signal. Killed outright, it leaves nothing behind
// either: its windows and grabs end with its connections.
//
// The child is the guardian's only child process; it finds the guardian
// through the descriptor named by SINKWELL_GUARDIAN_FD in its environment
// (platform/lock/link_protocol.h).
#pragma once

#include <optional>
#include <string>

namespace platform::guardian {

// What became of guarding the saver.
struct Guarding {
    // The status to end with, once the guardian has run. None when this
    // process is the child, or when no display opens: the caller then runs
    // the program itself.
    std::optional<int> status;
    // Why the saver must not run on this display (Xwayland, where it would
    // lock nothing); the first run, started meanwhile, has shown nothing and
    // is gone. The caller may try another backend.
    std::optional<std::string> refusal;
};

// Runs this process as the guardian of a child that runs `argv` again.
Guarding guard(char** argv);

}  // namespace platform::guardian
