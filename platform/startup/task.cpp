#include "platform/startup/task.h"

#include <string.h>

#include <cstdio>
#include <cstdlib>

#include "platform/api/module.h"
#include "platform/api/user.h"
#include "platform/backend/decimal_number.h"
#include "platform/backend/png_file.h"
#include "platform/guardian/guardian.h"
#include "platform/kernel/password_tries.h"
#include "platform/kernel/protection_latch.h"
#include "platform/lock/instance_lock.h"
#include "platform/lock/link_check.h"
#include "platform/lock/link_protocol.h"
#include "platform/runtime/faults.h"
#include "platform/runtime/session.h"
#include "platform/runtime/trace.h"
#include "platform/startup/backend_table.h"
#include "platform/startup/data_directories.h"
#include "platform/startup/options.h"
#include "platform/startup/out_of_memory.h"
#include "platform/startup/process_privacy.h"
#include "platform/startup/saver_policy.h"
#include "platform/startup/settings_directory.h"
#include "platform/startup/standard_streams.h"
#include "platform/user/compositor.h"
#include "platform/wayland_guardian/wayland_guardian.h"

namespace platform {

namespace {

constexpr HINSTANCE otherInstance = 0x0A31;
const char* const version = "sinkwell 0.1.0";

int refuse(const std::string& why) {
    std::fprintf(stderr, "sinkwell: %s\n", why.c_str());
    return lock::exitCode(lock::ExitStatus::Refused);
}

// The start-up's own options of one run, as the command line gives them.
struct StartOptions {
    std::string backend;
    std::string settingsDirectory;
    SaverPicture picture;
    SessionOptions session;
};

// Applies one of the start-up's own options; an error text when its value is bad.
std::string apply(const std::string& name, const std::optional<std::string>& value, StartOptions& options) {
    const std::string text = value.value_or("");
    if (name == "--backend") {
        if (findBackend(text) == nullptr) return "--backend takes " + backendNames(", ", " or ");
        options.backend = text;
    } else if (name == "--settings-dir") {
        options.settingsDirectory = text;
    } else if (name == "--trace") {
        if (!value) {
            Trace::setStream(stderr);
        } else {
            std::FILE* file = openTraceFile(text);
            if (file == nullptr) return "cannot write the trace file " + text;
            Trace::setStream(file);  // kept open until the process ends
        }
    } else if (name == "--fail") {
        size_t colon = text.find(':');
        std::string call = text.substr(0, colon);
        unsigned nth = 0;
        if (colon != std::string::npos) {
            auto number = parseDecimal(std::string_view(text).substr(colon + 1));
            if (!number || *number == 0 || *number > 1000000) return "--fail takes CALL or CALL:N with N from 1";
            nth = static_cast<unsigned>(*number);
        }
        if (!FaultInjector::canFail(call)) return "--fail cannot make " + call + " fail";
        FaultInjector::failCall(call, nth);
    } else if (name == "--picture") {
        if (text == "screen") {
            options.picture = SaverPicture{};
        } else if (text == "wallpaper") {
            options.picture = SaverPicture{SaverPicture::Kind::Wallpaper, std::nullopt};
        } else {
            std::string why;
            std::optional<Image> image = readPng(text, why);
            if (!image) return "--picture takes screen, wallpaper or a PNG file; cannot read " + text + ": " + why;
            options.picture = SaverPicture{SaverPicture::Kind::Image, std::move(image)};
        }
    } else if (name == "--pen") {
        options.session.penExtension = true;
    }
    return "";
}

// The backend the command line asks for: the one it names, else the one
// whose options it gives; none for the default. An error text when it gives
// options of a backend other than that one.
std::string chooseBackend(const CommandLine& line, const StartOptions& options, const BackendEntry*& chosen) {
    chosen = options.backend.empty() ? nullptr : findBackend(options.backend);
    for (const auto& given : line.options) {
        const BackendEntry* owner = backendOfOption(given.first);
        if (owner == nullptr || owner == chosen) continue;
        if (chosen == nullptr && options.backend.empty()) {
            chosen = owner;
            continue;
        }
        // Named from the backend's entry, so that a new option is listed too.
        std::string names;
        for (const OptionInfo& option : owner->options) names += (names.empty() ? "" : ", ") + option.name;
        return "the options " + names + " belong to the " + owner->name + " backend (--backend=" + owner->name + ")";
    }
    return "";
}

// The options of the command line that are `entry`'s own.
GivenOptions optionsOf(const CommandLine& line, const BackendEntry& entry) {
    GivenOptions own;
    for (const auto& given : line.options) {
        if (backendOfOption(given.first) == &entry) own.push_back(given);
    }
    return own;
}

// What a backend does beside the program's calls goes into the trace.
void reportToTrace(const std::string& line) {
    if (Trace::enabled()) Trace::write(line);
}

// When no display opens: the demonstration script by its full path, so that
// the example works from whatever folder the user is in.
std::string howToRunWithoutADisplay() {
    const std::string script = findDataFile("sink.script");
    return "\nTo watch the saver without a display, run it on the headless backend, for example:\n"
           "  sinkwell --backend=headless --script=" +
           (script.empty() ? std::string("sink.script") : script) + " /s   (writes sinkwell.png)";
}

// Runs this process as the guardian the backend's saver runs under; no
// status when the program is to run in this process after all.
guardian::Guarding guard(SaverProcess process, char** argv) {
    switch (process) {
        case SaverProcess::Alone: break;
        case SaverProcess::Guarded: return guardian::guard(argv);
        case SaverProcess::GuardedOnWayland: return {.status = wayland_guardian::guard(argv), .refusal = std::nullopt};
    }
    return {};
}

}  // namespace

int runTask(int argc, char** argv) {
    openClosedStandardStreams();
    // Before anything reads the variable: a saver with a forged link
    // starts a guardian of its own.
    lock::dropForgedGuardianLink();
    endRunsOutOfMemoryWithAMessage();
    std::string error;
    std::optional<CommandLine> line = splitCommandLine(argc, argv, error);
    if (!line) return refuse(error);
    const bool saver = isSaverCommandLine(line->words);
    if (saver) keepSecretsInProcess();
    // Started by a guardian, which runs the program in this process.
    const bool guardedChild = std::getenv(lock::linkVariable) != nullptr;

    for (const auto& [name, value] : line->options) {
        if (name == "--help") {
            std::fputs(usageText().c_str(), stdout);
            return lock::exitCode(lock::ExitStatus::Finished);
        }
        if (name == "--version") {
            std::printf("%s\n", version);
            return lock::exitCode(lock::ExitStatus::Finished);
        }
    }
    StartOptions options;
    for (const auto& [name, value] : line->options) {
        if (backendOfOption(name) != nullptr) continue;
        if (std::string why = apply(name, value, options); !why.empty()) return refuse(why);
    }
    const BackendEntry* chosen = nullptr;
    if (std::string why = chooseBackend(*line, options, chosen); !why.empty()) return refuse(why);

    std::unique_ptr<Backend> backend;
    std::string why;
    std::optional<std::string> refused;
    // Tried by default, a backend that cannot lock the display leaves the
    // saver to the next one (X11 on Xwayland, to Wayland), and its refusal
    // is said when no other runs; the backend named is refused at once.
    auto refusedHere = [&](std::string refusal) -> std::optional<int> {
        if (chosen != nullptr) return refuse(refusal);
        if (!refused) refused = std::move(refusal);
        return std::nullopt;
    };
    for (const BackendEntry* entry : backendTable()) {
        if (chosen != nullptr ? entry != chosen : !entry->triedByDefault) continue;
        // First of all the saver makes sure that the display is one it can
        // lock. The X guardian asks on the connection it opens anyway, once
        // it has started the program's first run; a child started by exec
        // asks for itself.
        const bool guardianAsks = entry->saverProcess == SaverProcess::Guarded && !guardedChild;
        if (saver && entry->saverRefusal != nullptr && !guardianAsks) {
            if (std::optional<std::string> refusal = entry->saverRefusal()) {
                if (std::optional<int> status = refusedHere(std::move(*refusal))) return *status;
                continue;
            }
        }
        if (saver && entry->saverProcess != SaverProcess::Alone) {
            guardian::Guarding guarding = guard(entry->saverProcess, argv);
            if (guarding.status) return *guarding.status;
            if (guarding.refusal) {
                if (std::optional<int> status = refusedHere(std::move(*guarding.refusal))) return *status;
                continue;
            }
            // The X guardian's first child is a copy of this process, forked
            // in guard(): fork copies no memory locks.
            if (!guardedChild && std::getenv(lock::linkVariable) != nullptr) keepSecretsInProcess();
        }
        std::string reason;
        backend =
            entry->create(BackendStart{optionsOf(*line, *entry), line->words, options.picture, reportToTrace}, reason);
        if (backend) {
            if (entry->programWords != nullptr) line->words = entry->programWords;
            break;
        }
        // Wrong options are said alone; displays that do not open, each with
        // its reason, come with the way to run without one.
        if (!entry->triedByDefault) return refuse(reason);
        why += (why.empty() ? "" : "\n") + reason;
    }
    if (!backend) return refuse(refused ? *refused : why + howToRunWithoutADisplay());

    options.session.settingsDirectory = resolveSettingsDirectory(options.settingsDirectory);
    options.session.dataDirectories = installedDataDirectories();
    options.session.cacheDirectory = resolveCacheDirectory();
    return runProgram(std::move(backend), options.session, line->words);
}

void startProgramSession(std::unique_ptr<Backend> backend, SessionOptions session) {
    session.guardedSettings = guardedSettings();
    Session::start(std::move(backend), session, ModuleDefinition());
}

int runProgram(std::unique_ptr<Backend> backend, SessionOptions session, const std::string& words) {
    session.saverMode = isSaverCommandLine(words);
    startProgramSession(std::move(backend), session);
    if (session.saverMode) {
        if (std::optional<ProtectionState> latched = Session::backend().latchedProtection()) {
            // Started again after a crash, over a screen that is locked
            // already: the run never refuses, and the settings it latched
            // are those of the run before, whatever the file holds now.
            profile::restoreLatch(*latched);
            explicit_bzero(&*latched, sizeof *latched);
        } else if (std::optional<std::string> problem = checkSaverCanLock()) {
            return refuse(*problem);
        }
    }
    const bool another = Session::backend().anotherInstanceRunning();
    if (another && session.saverMode) {
        std::fputs(lock::anotherSaverRuns, stderr);
    }

    std::string commandLine = words;
    INT result = SaverMain(programInstance.raw(), another ? otherInstance : 0, commandLine.data(), SW_SHOWNORMAL);
    // The saver returns once it has woken, with protection on only past the
    // right password; a user who comes back learns of the others here.
    if (session.saverMode) {
        if (std::optional<std::string> wrong = profile::wrongPasswordsText()) {
            std::fprintf(stderr, "sinkwell: %s\n", wrong->c_str());
        }
    }

    Compositor::instance().present();
    if (std::string problem = Session::backend().taskEnded(); !problem.empty()) return refuse(problem);
    std::fflush(nullptr);
    return static_cast<int>(static_cast<uint16_t>(result) & 0xFF);
}

}  // namespace platform
