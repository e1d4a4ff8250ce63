// The signals the guardian waits for, turned into something poll() sees: a
// child that ended (SIGCHLD), and SIGTERM, SIGINT and SIGHUP, which end the
// saver cleanly (the shell's way to stop it, Ctrl+C in its terminal, the
// terminal closed).
#pragma once

namespace platform::guardian {

class EndingSignals {
  public:
    // Installs the handlers; false when it cannot.
    static bool install();
    // Readable when a signal came.
    static int descriptor();
    // Empties the descriptor.
    static void drain();
    // The ending signal that came, 0 for none.
    static int received();
    // Ends the process by `signal`, as it would have ended without a
    // handler, so that whoever waits sees the signal (128 + N in a shell).
    [[noreturn]] static void endBy(int signal);
};

}  // namespace platform::guardian
