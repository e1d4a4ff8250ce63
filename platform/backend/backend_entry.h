// A backend as the start-up code finds it in its table of backends: the name
// that --backend takes, the backend's own options with their help, and the
// function that makes it. Each backend defines its entry in its own folder;
// the start-up code lists the entries and knows nothing else of a backend, so
// a new backend is one more entry.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/backend/saver_picture.h"

namespace platform {

// Whom an option serves: --help and the manual show the options for testing
// under a heading of their own.
enum class OptionAudience { User, Testing };

// One option of the executable, as --help, the manual and the command line know it.
struct OptionInfo {
    std::string name;      // "--screen"
    std::string argument;  // "WxH"; empty for a flag; "[=FILE]" for a value that may be left out
    OptionAudience audience = OptionAudience::User;
    std::string help;
    // The rest of the command line after this option is not options but
    // words that the option's backend reads (a display hack's switches).
    bool takesTheRest = false;
};

// Options as the command line gives them, in their order, each with its
// value (none for a flag).
using GivenOptions = std::vector<std::pair<std::string, std::optional<std::string>>>;

// How the saver runs on a backend.
enum class SaverProcess {
    // In this process.
    Alone,
    // In a child of the guardian, which keeps the screen locked should the child crash.
    Guarded,
    // The same, with the guardian on a Wayland compositor, which opens no X display.
    GuardedOnWayland,
};

// What the start-up hands a backend that it makes.
struct BackendStart {
    GivenOptions options;  // the backend's own options, in the order given
    std::string words;     // the command line's words, for a backend that reads them
    SaverPicture picture;  // what the saver sinks
    // Where the backend tells what it does beside the program's calls (the
    // monitor's power, say), one line each: the trace.
    std::function<void(const std::string&)> report;
};

struct BackendEntry {
    const char* name;  // as --backend names it
    // Said after the name in the help of --backend; empty for nothing.
    const char* note;
    // Tried, in the table's order, when the command line names no backend
    // and gives none of a backend's own options.
    bool triedByDefault;
    SaverProcess saverProcess;
    // Why the saver must not run on this backend here (a display it could
    // not lock), found before anything is grabbed or shown; none to run.
    // Null for a backend that never refuses.
    std::optional<std::string> (*saverRefusal)();
    // Its own options, which choose it when no backend is named.
    std::vector<OptionInfo> options;
    // Makes the backend. None, with `error` saying why, for a bad value of
    // one of its options or when it cannot run here.
    std::unique_ptr<Backend> (*create)(const BackendStart& start, std::string& error);
    // The program's command line on this backend when the backend takes the
    // command line's words for itself (a display hack always runs the
    // saver); null to run with the command line's words.
    const char* programWords = nullptr;
};

// The entries, each defined in its backend's folder.
const BackendEntry& headlessBackendEntry();
const BackendEntry& x11BackendEntry();
const BackendEntry& waylandBackendEntry();
const BackendEntry& hackBackendEntry();

}  // namespace platform
