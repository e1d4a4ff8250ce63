// How a run that cannot go on ends. The layers below the start-up say why,
// as a value; the start-up code, which alone knows the exit statuses, ends
// the process with the status that goes with the reason. Nothing below the
// start-up ends the process by itself.
#pragma once

#include <string>

namespace platform {

// Why a run ends before the program has returned.
enum class EarlyEnd {
    // The display went away: nothing can be drawn or read any more.
    DisplayLost,
    // The guardian that held the saver's lock is gone: nothing holds the
    // screen for the saver any more.
    LockGone,
    // Another program holds what the saver needs to keep every key from the
    // others (a Wayland compositor's input inhibitor, held by another
    // locker), and nothing was covered.
    InputHeldElsewhere,
    // A check before covering found that the lock could not work (its
    // settings cannot be read, no font for its dialog), and nothing was covered.
    CannotCover,
    // A file the run was asked to write could not be written.
    OutputUnwritable,
    // The run reached the time limit it was given.
    TimeLimitReached,
    // The window the run drew into was taken away by its owner, whose way
    // of saying that the run is over: an ordinary end.
    WindowTaken,
    // A guardian ended by a signal asked the run to give the screen back,
    // and it did: an ordinary end.
    GivenBack,
    // The program or the platform broke a rule of its own: the run ends as a
    // crash does.
    PlatformMisused,
};

// Writes "sinkwell: `message`" on stderr (nothing for an empty one), flushes
// every stream and ends the process with the status of `why`. Defined by
// the start-up code.
[[noreturn]] void endRunEarly(EarlyEnd why, const std::string& message);

// Ends a child process just forked whose exec failed, with the status that
// says so (see childNotStarted), and without flushing what it inherited
// from its parent's streams.
[[noreturn]] void endChildNotStarted();
// The status of such a child, as its parent's waitpid sees it.
int childNotStarted();

}  // namespace platform
