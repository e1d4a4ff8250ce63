// In a saver run, password protection only tightens. The saver reads its
// protection flag afresh at every wake-up, so that protection turned on or a
// password changed takes effect at the next one; but once the flag has been
// seen on, a later read that finds the settings file gone or unreadable, the
// flag missing or 0 keeps protection on, and the password is then checked
// against the stored one last read. A lock that asked for its password once
// therefore never opens because its settings file was moved, truncated or
// damaged meanwhile.
//
// The names are the desktop's screen-saver convention: every saver keeps its
// flag "PWProtected" in a section of its own in "control.ini", and the one
// password of all savers lives as "Password" in the section "ScreenSaver".
#pragma once

#include <optional>
#include <string_view>

#include "platform/api/types.h"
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

// GetPrivateProfileInt's result `read` as the saver must see it.
UINT latchedInteger(const KeyRead& read, UINT result);
// Whether `read` is of the stored password in a saver run: the check of a
// typed password.
bool readsStoredPassword(const KeyRead& read);
// The text GetPrivateProfileString must give instead of what it read; none
// to give what it read.
std::optional<std::string_view> latchedString(const KeyRead& read);

}  // namespace platform::profile
