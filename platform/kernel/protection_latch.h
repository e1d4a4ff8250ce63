// In a saver run, password protection only tightens. The saver reads its
// protection flag afresh at every wake-up, so that protection turned on or a
// password changed takes effect at the next one; but from the first read on
// (the check the run makes of its settings file before it covers the screen)
// a later read that finds the settings file gone or unreadable, the flag
// missing or 0 keeps protection on, and the password is then checked against
// the stored one last read. A lock therefore never opens because its settings
// file was moved, truncated or damaged while it ran, before its first
// wake-up as after it.
//
// The settings are those the session names as guarded, by the program's own
// names: each saver keeps its protection flag in a section of its own, and
// the one password of all savers lives in a section they share.
// The first read comes before the program has named its section, so every
// section whose flag is on latches then.
#pragma once

#include <optional>
#include <string_view>

#include "platform/api/types.h"
#include "platform/backend/protection_state.h"
#include "platform/kernel/profile_file.h"

namespace platform::profile {

// What a read of one key found: the file as read, and the key's value in it.
struct KeyRead {
    const char* section = nullptr;
    const char* key = nullptr;
    const char* fileName = nullptr;
    const SettingsText* file = nullptr;
    std::optional<std::string_view> value;
};

// The saver run's first read of its settings file, as read: every section whose
// flag is on latches, with the stored password.
void latchAtStart(const SettingsText& file);
// A run started again takes the state the run before it latched.
void restoreLatch(const ProtectionState& state);

// GetPrivateProfileInt's result `read` as the saver must see it.
UINT latchedInteger(const KeyRead& read, UINT result);
// Whether `read` is of the stored password in a saver run: the check of a
// typed password.
bool readsStoredPassword(const KeyRead& read);
// The text GetPrivateProfileString must give instead of what it read; none
// to give what it read.
std::optional<std::string_view> latchedString(const KeyRead& read);

}  // namespace platform::profile
