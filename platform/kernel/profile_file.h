// Reading and replacing a settings file in the settings directory.
//
// A reader takes no lock: a file is only ever replaced whole, by rename, so a
// reader sees either the old or the new version. Writers take an exclusive
// flock on a lock file next to the file (".NAME.lock" for a file NAME),
// re-read the file under it and replace it through a temporary file that is
// written fully and synced first; two writers, in one process or in two,
// lose nothing of each other's.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform::profile {

// Files larger than this are not read, nor written: a settings file is a few
// hundred bytes, and a huge one is damage or a mistake.
inline constexpr size_t maximumFileSize = 64u << 20;

// The path of a settings file named `fileName` in the session's settings
// directory; nothing for a name that is empty, holds a '/', or is "." or "..",
// or when there is no settings directory.
std::optional<std::string> settingsFilePath(const char* fileName);

// What reading a settings file found.
enum class ReadOutcome {
    Read,        // `text` holds the whole file
    Missing,     // there is no file (nor a link) at the path
    Unreadable,  // something is there but cannot be read; `problem` says why
};

struct SettingsText {
    ReadOutcome outcome = ReadOutcome::Missing;
    std::string text;
    std::string problem;  // "permission denied", "a directory, not a file", ...
};

// Reads the whole file. A file that is no regular file, cannot be opened or
// read, sits behind a loop of links or a link that leads nowhere, or is
// larger than maximumFileSize is Unreadable, with the reason.
SettingsText readSettingsFile(const std::string& path);

// Makes the new text from the current one (empty for a missing file). Returns
// false to leave the file as it is and fail the write.
using Rewrite = std::function<bool(std::string_view current, std::string& replacement)>;

// What a write did: done, or not done and why ("permission denied", ...).
struct WriteResult {
    bool done = false;
    std::string problem;
};

// Replaces the file with what `rewrite` makes of it, under the writers' lock.
// Creates the directory of `path` when missing. A symbolic link is followed
// and its target replaced, so the link stays a link. An existing file keeps
// its permission bits; a new one is created 0600, as it may hold the
// password. A file the user may not write is left as it is: the user made it
// read-only. Not done when the write could not be done; the old file is then
// untouched and no temporary file is left.
WriteResult rewriteSettingsFile(const std::string& path, const Rewrite& rewrite);

// Test seam: the steps of a write that can fail. A hook that returns true for
// a step makes it fail as a full disk or an I/O error would; a failed Write
// step writes half of the text first.
enum class WriteStep { Lock, CreateTemporary, Write, Sync, Close, Rename, SyncDirectory };
using WriteFailureHook = std::function<bool(WriteStep)>;
void setWriteFailureHook(WriteFailureHook hook);

}  // namespace platform::profile
