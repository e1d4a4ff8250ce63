#include "platform/kernel/protection_latch.h"

#include <string.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/kernel/locked_secret.h"
#include "platform/kernel/profile_document.h"
#include "platform/runtime/session.h"

namespace platform::profile {

namespace {

struct LatchedSection {
    std::string name;
    UINT protection = 0;
};

struct Latch {
    // The sections whose flag was seen on: from then on they stay protected.
    std::vector<LatchedSection> sections;
    LockedSecret password;
    // Started again with sections of the run before left out: any of them
    // may be the program's own.
    bool everySection = false;
    bool complained = false;
};

Latch& latch() {
    static Latch state;
    return state;
}

bool isSaverRun() {
    return Session::running() && Session::options().saverMode;
}

// The names of the guarded settings, as the program gives them.
const GuardedSettings& guarded() {
    return Session::options().guardedSettings;
}

bool names(const char* given, std::string_view wanted) {
    return given != nullptr && namesEqual(trimBlanks(given), wanted);
}

LatchedSection* latchedSection(std::string_view name) {
    std::vector<LatchedSection>& sections = latch().sections;
    auto found = std::find_if(sections.begin(), sections.end(), [&](const LatchedSection& section) {
        return namesEqual(section.name, trimBlanks(name));
    });
    return found == sections.end() ? nullptr : &*found;
}

// The stored password in a file as read, as GetPrivateProfileString would
// give it: up to a zero byte, empty when the key is missing.
std::optional<std::string_view> storedPassword(const SettingsText& file) {
    if (file.outcome != ReadOutcome::Read) return std::nullopt;
    std::optional<std::string_view> value = findValue(file.text, guarded().passwordSection, guarded().passwordKey);
    if (!value) return std::nullopt;
    return value->substr(0, value->find('\0'));
}

// Records the flag of `section` as seen on, with the password that goes with
// it: what a later check falls back on when the file can no longer be read.
// A password key gone from a file that once had one is damage too.
void latchSection(std::string_view section, UINT protection, const SettingsText& file) {
    Latch& state = latch();
    const bool first = state.sections.empty();
    if (LatchedSection* known = latchedSection(section)) {
        known->protection = protection;
    } else {
        state.sections.push_back(LatchedSection{std::string(trimBlanks(section)), protection});
    }
    if (std::optional<std::string_view> stored = storedPassword(file)) {
        state.password.assign(*stored);
    } else if (first) {
        state.password.clear();
    }
}

// Tells the display what is latched now, for a run it may start after a crash.
void publish() {
    const Latch& state = latch();
    ProtectionState shared;
    shared.sectionsLeftOut = state.everySection;
    for (const LatchedSection& section : state.sections) {
        if (shared.sectionCount == ProtectionState::maximumSections ||
            section.name.size() >= static_cast<size_t>(ProtectionState::nameCapacity)) {
            shared.sectionsLeftOut = 1;
            continue;
        }
        ProtectionState::Section& out = shared.sections[shared.sectionCount++];
        std::copy(section.name.begin(), section.name.end(), out.name);
        out.protection = static_cast<uint16_t>(section.protection);
    }
    const std::string_view password = state.password.view();
    shared.passwordLength =
        static_cast<uint16_t>(std::min<size_t>(password.size(), ProtectionState::passwordCapacity - 1));
    std::copy_n(password.data(), shared.passwordLength, shared.password);
    Session::backend().protectionLatched(shared);
    explicit_bzero(&shared, sizeof shared);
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

void latchAtStart(const SettingsText& file) {
    if (!isSaverRun() || file.outcome != ReadOutcome::Read) return;
    LineReader lines(file.text);
    Line line;
    bool latched = false;
    while (lines.next(line)) {
        if (line.kind != LineKind::Section || latchedSection(line.name) != nullptr) continue;
        // Of duplicate sections the first counts, as for every read.
        std::optional<std::string_view> flag = findValue(file.text, line.name, guarded().protectionKey);
        if (!flag) continue;
        const UINT protection = parseProfileInteger(flag->substr(0, flag->find('\0')));
        if (protection == 0) continue;
        latchSection(line.name, protection, file);
        latched = true;
    }
    if (latched) publish();
}

void restoreLatch(const ProtectionState& state) {
    Latch& own = latch();
    own.sections.clear();
    own.everySection = state.sectionsLeftOut != 0;
    for (int i = 0; i < std::min<int>(state.sectionCount, ProtectionState::maximumSections); ++i) {
        const ProtectionState::Section& section = state.sections[i];
        const std::string_view name(section.name, strnlen(section.name, ProtectionState::nameCapacity));
        if (section.protection != 0) own.sections.push_back(LatchedSection{std::string(name), section.protection});
    }
    own.password.assign(std::string_view(
        state.password, std::min<size_t>(state.passwordLength, ProtectionState::passwordCapacity - 1)));
}

UINT latchedInteger(const KeyRead& read, UINT result) {
    if (!isSaverRun() || read.section == nullptr || !names(read.fileName, guarded().fileName) ||
        !names(read.key, guarded().protectionKey)) {
        return result;
    }
    if (result != 0 && read.file->outcome == ReadOutcome::Read) {
        latchSection(read.section, result, *read.file);
        publish();
        return result;
    }
    const LatchedSection* known = latchedSection(read.section);
    if (known == nullptr && !latch().everySection) return result;
    if (result == 0) {
        sayOnce(read, read.value ? "the protection flag reads as 0" : "the protection flag is missing");
        return known != nullptr ? known->protection : 1;
    }
    return result;
}

bool readsStoredPassword(const KeyRead& read) {
    return isSaverRun() && names(read.fileName, guarded().fileName) && names(read.section, guarded().passwordSection) &&
           names(read.key, guarded().passwordKey);
}

std::optional<std::string_view> latchedString(const KeyRead& read) {
    if (latch().sections.empty() || !readsStoredPassword(read)) return std::nullopt;
    Latch& state = latch();
    if (read.file->outcome == ReadOutcome::Read && read.value) {
        const std::string_view stored = read.value->substr(0, read.value->find('\0'));
        if (stored != state.password.view()) {
            state.password.assign(stored);
            publish();
        }
        return std::nullopt;
    }
    sayOnce(read, "the stored password is missing");
    return state.password.view();
}

}  // namespace platform::profile
