// The passwords typed at a locked saver. Every check of a typed password
// reads the stored one, so each such read in a saver run is one try; the try
// that opens the lock is the last, and every one before it was wrong. Once
// the saver has ended by its password, the wrong ones are told on stderr, so
// that the user learns that someone tried: the dialogs never show them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform::profile {

// A typed password is being checked now (milliseconds since the epoch).
void notePasswordTry(int64_t timeOfDay);

// "3 wrong passwords while locked, from 12:01:33 to 12:04:10" (local time)
// when any try but the last was wrong; none when there was at most one try.
std::optional<std::string> wrongPasswordsText();

}  // namespace platform::profile
