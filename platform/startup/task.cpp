#include "platform/startup/task.h"

#include <cstdio>
#include <cstdlib>

#include "platform/api/module.h"
#include "platform/api/user.h"
#include "platform/gdi/compositor.h"
#include "platform/guardian/guardian.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/input_limits.h"
#include "platform/headless/png_file.h"
#include "platform/kernel/password_tries.h"
#include "platform/kernel/settings_check.h"
#include "platform/runtime/faults.h"
#include "platform/runtime/session.h"
#include "platform/runtime/trace.h"
#include "platform/startup/data_directories.h"
#include "platform/startup/options.h"
#include "platform/startup/out_of_memory.h"
#include "platform/startup/process_privacy.h"
#include "platform/startup/saver_mode.h"
#include "platform/startup/settings_directory.h"
#include "platform/user/dialog_fonts.h"
#include "platform/x11/x11_backend_factory.h"
#include "platform/wayland/wayland_backend_factory.h"
#include "platform/x11/xwayland_detection.h"

namespace platform {

namespace {

constexpr int badUsage = 2;
constexpr HINSTANCE otherInstance = 0x0A31;
const char* const version = "sinkwell 0.1.0";

int refuse(const std::string& why) {
    std::fprintf(stderr, "sinkwell: %s\n", why.c_str());
    return badUsage;
}

std::optional<unsigned long long> parseNumber(const std::string& text) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 12) {
        return std::nullopt;
    }
    return std::stoull(text);
}

// "X,Y,WxH": a place on the screen in pixels.
std::optional<Rect> parseWindowPlace(const std::string& text) {
    const size_t comma = text.find(',');
    const size_t second = comma == std::string::npos ? comma : text.find(',', comma + 1);
    const size_t x = second == std::string::npos ? second : text.find('x', second + 1);
    if (x == std::string::npos) return std::nullopt;
    auto left = parseNumber(text.substr(0, comma));
    auto top = parseNumber(text.substr(comma + 1, second - comma - 1));
    auto width = parseNumber(text.substr(second + 1, x - second - 1));
    auto height = parseNumber(text.substr(x + 1));
    if (!left || !top || !width || !height || *left > 16384 || *top > 16384 || *width < 1 || *height < 1 ||
        *width > 16384 || *height > 16384) {
        return std::nullopt;
    }
    return Rect::fromSize({static_cast<int>(*left), static_cast<int>(*top)},
                          {static_cast<int>(*width), static_cast<int>(*height)});
}

// The platform options of one run, as the command line gives them.
struct StartOptions {
    std::string backend;
    std::string settingsDirectory;
    bool screenGiven = false;
    HeadlessOptions headless;
    std::string backgroundFile;
    SessionOptions session;
};

// Applies one option; an error text when its value is bad.
std::string apply(const std::string& name, const std::optional<std::string>& value, StartOptions& options) {
    const std::string text = value.value_or("");
    if (name == "--backend") {
        if (text != "headless" && text != "wayland" && text != "x11") return "--backend takes headless, wayland or x11";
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
            auto number = parseNumber(text.substr(colon + 1));
            if (!number || *number == 0 || *number > 1000000) return "--fail takes CALL or CALL:N with N from 1";
            nth = static_cast<unsigned>(*number);
        }
        if (!FaultInjector::canFail(call)) return "--fail cannot make " + call + " fail";
        FaultInjector::failCall(call, nth);
    } else if (name == "--screen") {
        size_t x = text.find('x');
        auto width = parseNumber(text.substr(0, x));
        auto height = x == std::string::npos ? std::nullopt : parseNumber(text.substr(x + 1));
        if (!width || !height || *width < 1 || *height < 1 || *width > maximumScreenSide ||
            *height > maximumScreenSide) {
            return "--screen takes WIDTHxHEIGHT, each from 1 to " + std::to_string(maximumScreenSide);
        }
        options.screenGiven = true;
        options.headless.screen = Size{static_cast<int>(*width), static_cast<int>(*height)};
    } else if (name == "--background") {
        options.backgroundFile = text;
    } else if (name == "--clock") {
        auto clock = parseNumber(text);
        if (!clock || *clock > 0xFFFFFFFFull) return "--clock takes milliseconds from 0 to 4294967295";
        options.headless.clockStart = *clock;
    } else if (name == "--script") {
        std::string why;
        std::optional<std::string> contents = readBoundedFile(text, maximumScriptBytes, why);
        if (!contents) return "cannot read the script " + text + ": " + why;
        ParsedScript script = parseScript(*contents);
        if (!script.error.empty()) return text + ":" + script.error;
        options.headless.script = std::move(script.actions);
    } else if (name == "--snapshot") {
        options.headless.snapshotFile = text;
    } else if (name == "--time-limit") {
        auto limit = parseNumber(text);
        if (!limit) return "--time-limit takes milliseconds";
        options.headless.timeLimit = *limit;
    } else if (name == "--dpi") {
        auto dpi = parseNumber(text);
        if (!dpi || *dpi < 72 || *dpi > 384) return "--dpi takes dots per inch from 72 to 384";
        options.headless.dotsPerInch = static_cast<int>(*dpi);
    } else if (name == "--pen") {
        options.session.penExtension = true;
    } else if (name == "--previous-instance") {
        options.headless.previousInstance = true;
    } else if (name == "--active-window") {
        auto rect = parseWindowPlace(text);
        if (!rect) return "--active-window takes X,Y,WIDTHxHEIGHT, each from 0 (sizes from 1) to 16384";
        options.headless.activeWindow = *rect;
    }
    return "";
}

}  // namespace

int runTask(int argc, char** argv) {
    endRunsOutOfMemoryWithAMessage();
    std::string error;
    std::optional<CommandLine> line = splitCommandLine(argc, argv, error);
    if (!line) return refuse(error);
    if (isSaverCommandLine(line->words)) keepSecretsInProcess();

    StartOptions options;
    bool headlessOptionGiven = false;
    for (const auto& [name, value] : line->options) {
        if (name == "--help") {
            std::fputs(usageText().c_str(), stdout);
            return 0;
        }
        if (name == "--version") {
            std::printf("%s\n", version);
            return 0;
        }
    }
    for (const auto& [name, value] : line->options) {
        for (const OptionInfo& option : optionTable()) {
            if (name == option.name && option.headlessOnly) headlessOptionGiven = true;
        }
        if (std::string why = apply(name, value, options); !why.empty()) return refuse(why);
    }
    if (headlessOptionGiven && options.backend == "x11") {
        // Named from the option table, so that a new headless option is listed too.
        std::string names;
        for (const OptionInfo& option : optionTable()) {
            if (option.headlessOnly) names += std::string(names.empty() ? "" : ", ") + option.name;
        }
        return refuse("the options " + names + " belong to the headless backend (--backend=headless)");
    }
    if (!options.backgroundFile.empty()) {
        std::string why;
        auto picture = readPng(options.backgroundFile, why);
        if (!picture) return refuse("cannot read the background picture " + options.backgroundFile + ": " + why);
        if (!options.screenGiven) options.headless.screen = picture->size;
        options.headless.background = std::move(picture);
    }

    std::unique_ptr<Backend> backend;
    if (options.backend == "headless" || (options.backend.empty() && headlessOptionGiven)) {
        backend = std::make_unique<HeadlessBackend>(std::move(options.headless));
    } else {
        const bool saver = isSaverCommandLine(line->words);
        const x11::XDisplayProbe x = options.backend == "wayland" ? x11::XDisplayProbe{} : x11::probeXDisplay();
        const char* waylandDisplay = std::getenv("WAYLAND_DISPLAY");
        // In a Wayland session the Wayland backend is the default where no X
        // display opens, and for the saver where the X display is only the
        // session's Xwayland; configure mode stays on X there.
        const bool waylandSession = waylandDisplay != nullptr && *waylandDisplay != '\0';
        if (options.backend == "wayland" ||
            (options.backend.empty() && waylandSession && (!x.opens || (saver && x.xwayland)))) {
            std::string why;
            backend = createWaylandBackend(why);
            if (!backend) return refuse(why);
        } else {
            // The saver on a display runs in a child of a guardian that keeps
            // the screen locked should the child crash; first of all it makes
            // sure that the display is one it can lock.
            if (saver) {
                if (x.xwayland) return refuse(x11::xwaylandRefusal(x));
                if (std::optional<int> status = guardian::guard(argv)) return *status;
            }
            std::string why;
            backend = createX11Backend(why);
            if (!backend) {
                // The demonstration script by its full path, so that the
                // example works from whatever folder the user is in.
                const std::string script = findDataFile("sink.script");
                return refuse(why +
                              "\nTo watch the saver without a display, run it on the headless backend, for example:\n"
                              "  sinkwell --backend=headless --script=" +
                              (script.empty() ? std::string("sink.script") : script) +
                              " /s   (writes sinkwell.png)");
            }
        }
    }

    options.session.settingsDirectory = resolveSettingsDirectory(options.settingsDirectory);
    options.session.dataDirectories = installedDataDirectories();
    return runProgram(std::move(backend), options.session, line->words);
}

void startProgramSession(std::unique_ptr<Backend> backend, const SessionOptions& session) {
    Session::start(std::move(backend), session, ModuleDefinition());
}

int runProgram(std::unique_ptr<Backend> backend, SessionOptions session, const std::string& words) {
    session.saverMode = isSaverCommandLine(words);
    startProgramSession(std::move(backend), session);
    if (session.saverMode) {
        if (std::optional<std::string> problem = profile::settingsFileProblem()) return refuse(*problem);
        // A lock whose password dialog cannot be drawn could never be opened.
        auto fontProblem = []() -> std::optional<std::string> {
            if (DialogFonts::instance().normal() != nullptr) return std::nullopt;
            return "no font for the password dialog (" + DialogFonts::instance().error() +
                   "); the saver does not start. Install the Debian package " + fontPackage + ".";
        };
        if (!Session::backend().checkBeforeCovering(fontProblem)) {
            if (std::optional<std::string> problem = fontProblem()) return refuse(*problem);
        }
    }
    const bool another = Session::backend().anotherInstanceRunning();
    if (another && session.saverMode) {
        std::fputs("sinkwell: another saver runs on this display already; this one ends without covering the screen\n",
                   stderr);
    }

    std::string commandLine = words;
    INT result = SaverMain(programInstance, another ? otherInstance : 0, commandLine.data(), SW_SHOWNORMAL);
    // The saver returns once it has woken, with protection on only past the
    // right password; a user who comes back learns of the others here.
    if (session.saverMode) {
        if (std::optional<std::string> wrong = profile::wrongPasswordsText()) {
            std::fprintf(stderr, "sinkwell: %s\n", wrong->c_str());
        }
    }

    Compositor::instance().present();
    Session::backend().taskEnded();
    std::fflush(nullptr);
    return static_cast<int>(static_cast<uint16_t>(result) & 0xFF);
}

}  // namespace platform
