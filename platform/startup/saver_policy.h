// The saver's policy, in one place: which command lines run the saver (the
// program's own switches), which settings a saver run guards (named by the
// program's own string table), and what must hold before it covers the
// screen. A check that fails gives its reason as a value, and the start-up
// ends the run with it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/session.h"

namespace platform {

// Whether `words` run the saver: the whole line is one of the program's
// saver switches, without regard to letter case.
bool isSaverCommandLine(std::string_view words);

// The settings a saver run guards, by the names the program's string table
// gives them.
GuardedSettings guardedSettings();

// What stands in the way of a saver run covering the screen, asked in its
// started session: settings that exist but cannot be read could hide
// protection, and a lock whose password dialog cannot be drawn could never
// be opened. The font check may wait for the moment the backend covers, and
// then ends the run there; the problem of a check made now, else none.
std::optional<std::string> checkSaverCanLock();

}  // namespace platform
