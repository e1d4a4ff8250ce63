#include "platform/kernel/protection_latch.h"

#include <cstdio>
#include <string>

#include "platform/kernel/locked_secret.h"
#include "platform/kernel/profile_document.h"
#include "platform/runtime/session.h"

namespace platform::profile {

namespace {

constexpr std::string_view settingsFile = "control.ini";
constexpr std::string_view protectionKey = "PWProtected";
constexpr std::string_view passwordSection = "ScreenSaver";
constexpr std::string_view passwordKey = "Password";

struct Latch {
    bool seen = false;
    std::string section;  // the saver's own section, where the flag was seen on
    UINT protection = 0;
    LockedSecret password;
    bool complained = false;
};

Latch& latch() {
    static Latch state;
    return state;
}

bool isSaverRun() {
    return Session::running() && Session::options().saverMode;
}

bool names(const char* given, std::string_view wanted) {
    return given != nullptr && namesEqual(trimBlanks(given), wanted);
}

// The stored password in a file as read, as GetPrivateProfileString would
// give it: up to a zero byte, empty when the key is missing.
std::optional<std::string_view> storedPassword(const SettingsText& file) {
    if (file.outcome != ReadOutcome::Read) return std::nullopt;
    std::optional<std::string_view> value = findValue(file.text, passwordSection, passwordKey);
    if (!value) return std::nullopt;
    return value->substr(0, value->find('\0'));
}

void sayOnce(const KeyRead& read, const char* what) {
    Latch& state = latch();
    if (state.complained) return;
    state.complained = true;
    const std::string reason = read.file->outcome == ReadOutcome::Unreadable ? read.file->problem
                               : read.file->outcome == ReadOutcome::Missing  ? "the file is gone"
                                                                             : what;
    std::fprintf(stderr, "sinkwell: %s: %s; password protection stays on, with the password read before\n",
                 read.fileName, reason.c_str());
}

}  // namespace

UINT latchedInteger(const KeyRead& read, UINT result) {
    if (!isSaverRun() || !names(read.fileName, settingsFile) || !names(read.key, protectionKey)) return result;
    Latch& state = latch();
    if (result != 0 && read.file->outcome == ReadOutcome::Read) {
        if (!state.seen) state.section = trimBlanks(read.section);
        if (!namesEqual(state.section, trimBlanks(read.section))) return result;
        // The password that goes with the flag: what a later check falls
        // back on when the file can no longer be read. A password key gone
        // from a file that once had one is damage too.
        if (std::optional<std::string_view> stored = storedPassword(*read.file)) {
            state.password.assign(*stored);
        } else if (!state.seen) {
            state.password.clear();
        }
        state.seen = true;
        state.protection = result;
        return result;
    }
    if (!state.seen || !namesEqual(state.section, trimBlanks(read.section))) return result;
    if (result == 0) {
        sayOnce(read, read.value ? "the protection flag reads as 0" : "the protection flag is missing");
        return state.protection;
    }
    return result;
}

bool readsStoredPassword(const KeyRead& read) {
    return isSaverRun() && names(read.fileName, settingsFile) && names(read.section, passwordSection) &&
           names(read.key, passwordKey);
}

std::optional<std::string_view> latchedString(const KeyRead& read) {
    if (!latch().seen || !readsStoredPassword(read)) return std::nullopt;
    Latch& state = latch();
    if (read.file->outcome == ReadOutcome::Read && read.value) {
        state.password.assign(read.value->substr(0, read.value->find('\0')));
        return std::nullopt;
    }
    sayOnce(read, "the stored password is missing");
    return state.password.view();
}

}  // namespace platform::profile
