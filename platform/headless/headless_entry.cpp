// The headless backend's entry in the start-up code's table of backends: its
// options, each with the parser of its value, and the making of the backend.
// The limits stand once, here or in input_limits.h, and the help texts are
// made from them.
#include <string>

#include "platform/backend/backend_entry.h"
#include "platform/backend/decimal_number.h"
#include "platform/backend/input_limits.h"
#include "platform/backend/png_file.h"
#include "platform/headless/headless_backend.h"

namespace platform {

namespace {

// A place for another program's window: the classic platform's coordinates
// are 16-bit, and no screen of ours is larger.
constexpr int largestPlace = 16384;
constexpr int fewestDotsPerInch = 72;
constexpr int mostDotsPerInch = 384;
constexpr uint64_t latestClockStart = 0xFFFFFFFFull;  // the tick count is 32 bits

// The options of one run, as far as they are read.
struct HeadlessRun {
    HeadlessOptions options;
    // Kept apart from options.screen, because that field holds a default and so cannot tell
    // whether --screen was given; createHeadless needs to know before it lets a picture set the
    // size.
    bool screenGiven = false;
    // Only the path, held until all options are read; empty means that no picture is loaded.
    std::string backgroundFile;
};

// Reads an option's value (empty for a flag) into the run; an error text for a bad value.
using Take = std::string (*)(const std::string& value, HeadlessRun& run);

// Ties an option's description to the function that reads its value, so that a new option needs
// just one more row in headlessOptions().
struct HeadlessOption {
    OptionInfo info;
    Take take;
};

const HeadlessOptions defaults;

std::string text(uint64_t number) {
    return std::to_string(number);
}

std::string takeScreen(const std::string& value, HeadlessRun& run) {
    // Without an 'x', find gives npos: the width is then parsed from the whole value and the
    // height is nullopt, so "640" is refused below. "640x480" gives 640 and 480.
    const size_t x = value.find('x');
    auto width = parseDecimal(std::string_view(value).substr(0, x));
    auto height = x == std::string::npos ? std::nullopt : parseDecimal(std::string_view(value).substr(x + 1));
    if (!width || !height || *width < 1 || *height < 1 || *width > maximumScreenSide || *height > maximumScreenSide) {
        return "--screen takes WIDTHxHEIGHT, each from 1 to " + text(maximumScreenSide);
    }
    run.screenGiven = true;
    run.options.screen = Size{static_cast<int>(*width), static_cast<int>(*height)};
    return "";
}

// Notes the path only; the file is opened in createHeadless once the option list is done. An empty
// value leaves no picture to load.
std::string takeBackground(const std::string& value, HeadlessRun& run) {
    run.backgroundFile = value;
    return "";
}

std::string takeClock(const std::string& value, HeadlessRun& run) {
    auto clock = parseDecimal(value);
    // The bound itself, 4294967295, is accepted; one more would not fit the 32-bit tick count.
    if (!clock || *clock > latestClockStart) return "--clock takes milliseconds from 0 to " + text(latestClockStart);
    run.options.clockStart = *clock;
    return "";
}

std::string takeScript(const std::string& value, HeadlessRun& run) {
    std::string why;
    std::optional<std::string> contents = readBoundedFile(value, maximumScriptBytes, why);
    if (!contents) return "cannot read the script " + value + ": " + why;
    ParsedScript script = parseScript(*contents);
    // The parser's error begins with its line number, so a bad third line of moves.txt reads
    // "moves.txt:3: press takes left, right or middle". The actions read before the bad line are
    // dropped.
    if (!script.error.empty()) return value + ":" + script.error;
    run.options.script = std::move(script.actions);
    return "";
}

std::string takeSnapshot(const std::string& value, HeadlessRun& run) {
    run.options.snapshotFile = value;
    return "";
}

std::string takeTimeLimit(const std::string& value, HeadlessRun& run) {
    auto limit = parseDecimal(value);
    if (!limit) return "--time-limit takes milliseconds";
    run.options.timeLimit = *limit;
    return "";
}

std::string takeDotsPerInch(const std::string& value, HeadlessRun& run) {
    auto dpi = parseDecimal(value);
    // Both ends are allowed: 72 and 384 pass, 71 and 385 are refused. The check comes before the
    // cast to int, which therefore cannot lose digits.
    if (!dpi || *dpi < fewestDotsPerInch || *dpi > mostDotsPerInch) {
        return "--dpi takes dots per inch from " + text(fewestDotsPerInch) + " to " + text(mostDotsPerInch);
    }
    run.options.dotsPerInch = static_cast<int>(*dpi);
    return "";
}

std::string takePreviousInstance(const std::string&, HeadlessRun& run) {
    run.options.previousInstance = true;
    return "";
}

// "X,Y,WxH": a place on the screen in pixels.
std::optional<Rect> parseWindowPlace(std::string_view value) {
    // Each search starts behind the separator before it and passes npos on, so the single test of
    // x covers all three. In "10,20,300x200" the separators are at 2, 5 and 9, which cuts out 10,
    // 20, 300 and 200.
    const size_t comma = value.find(',');
    const size_t second = comma == std::string::npos ? comma : value.find(',', comma + 1);
    const size_t x = second == std::string::npos ? second : value.find('x', second + 1);
    if (x == std::string::npos) return std::nullopt;
    auto left = parseDecimal(value.substr(0, comma));
    auto top = parseDecimal(value.substr(comma + 1, second - comma - 1));
    auto width = parseDecimal(value.substr(second + 1, x - second - 1));
    auto height = parseDecimal(value.substr(x + 1));
    // A place may begin at 0, but a window without area is refused: width and height start at 1.
    if (!left || !top || !width || !height || *left > largestPlace || *top > largestPlace || *width < 1 ||
        *height < 1 || *width > largestPlace || *height > largestPlace) {
        return std::nullopt;
    }
    return Rect::fromSize({static_cast<int>(*left), static_cast<int>(*top)},
                          {static_cast<int>(*width), static_cast<int>(*height)});
}

std::string takeNoPowerSaving(const std::string&, HeadlessRun& run) {
    // Works the other way round from --previous-instance: giving the flag clears a setting.
    run.options.powerSaving = false;
    return "";
}

std::string takeActiveWindow(const std::string& value, HeadlessRun& run) {
    auto place = parseWindowPlace(value);
    if (!place) return "--active-window takes X,Y,WIDTHxHEIGHT, each from 0 (sizes from 1) to " + text(largestPlace);
    run.options.activeWindow = *place;
    return "";
}

// The table is made on the first call and then shared, so references to its rows stay valid
// afterwards. A row holds the name, the form of the value, the audience and the help text, and
// last the parser.
const std::vector<HeadlessOption>& headlessOptions() {
    constexpr OptionAudience testing = OptionAudience::Testing;
    const std::string side = text(maximumScreenSide);
    const std::string screen = text(defaults.screen.width) + "x" + text(defaults.screen.height);
    static const std::vector<HeadlessOption> table = {
        {{"--screen", "WxH", testing,
          "size of the virtual screen, at most " + side + "x" + side + " (default " + screen +
              ", or the picture's size)"},
         takeScreen},
        {{"--background", "FILE.png", testing,
          "the picture beneath the saver, at most " + side + " pixels a side (default: a built-in test picture)"},
         takeBackground},
        {{"--clock", "MS", testing, "tick count at start (default " + text(defaults.clockStart) + ")"}, takeClock},
        {{"--script", "FILE", testing,
          "input script of at most " + text(maximumScriptBytes >> 20) +
              " MiB: wait, move, press, key, type, snapshot lines"},
         takeScript},
        {{"--snapshot", "FILE.png", testing, "write the screen when the run ends"}, takeSnapshot},
        {{"--time-limit", "MS", testing,
          "stop a run still going after MS of virtual time, status 124 (default " + text(defaults.timeLimit) + ")"},
         takeTimeLimit},
        {{"--dpi", "N", testing,
          "the virtual screen's resolution, " + text(fewestDotsPerInch) + " to " + text(mostDotsPerInch) +
              " dots per inch (default " + text(defaults.dotsPerInch) + ")"},
         takeDotsPerInch},
        {{"--previous-instance", "", testing, "another instance of the program runs"}, takePreviousInstance},
        {{"--active-window", "X,Y,WxH", testing,
          "another program's window, active at launch: it owns the dialog of /c"},
         takeActiveWindow},
        {{"--no-dpms", "", testing,
          "the monitor's power saving is off (as after xset -dpms): a sunk saver leaves it lit"},
         takeNoPowerSaving},
    };
    return table;
}

// Applies the options in the order given, then loads the background, then makes the backend. On
// failure it returns nullptr with the reason in error. An option name that the table lacks matches
// no row and is passed over.
std::unique_ptr<Backend> createHeadless(const BackendStart& start, std::string& error) {
    HeadlessRun run;
    run.options.report = start.report;
    run.options.picture = start.picture;
    for (const auto& [name, value] : start.options) {
        for (const HeadlessOption& option : headlessOptions()) {
            if (option.info.name != name) continue;
            // An option without a value hands its parser an empty string. A later option can
            // overwrite what an earlier one set, and the first bad value ends the work.
            error = option.take(value.value_or(""), run);
            if (!error.empty()) return nullptr;
        }
    }
    // Read only now, after the whole list, so that --screen wins over the picture's size whether
    // it stands before or after --background.
    if (!run.backgroundFile.empty()) {
        std::string why;
        auto picture = readPng(run.backgroundFile, why);
        if (!picture) {
            error = "cannot read the background picture " + run.backgroundFile + ": " + why;
            return nullptr;
        }
        // Has to come before the move below, which gives the picture away.
        if (!run.screenGiven) run.options.screen = picture->size;
        run.options.background = std::move(picture);
    }
    return std::make_unique<HeadlessBackend>(std::move(run.options));
}

std::vector<OptionInfo> optionInfos() {
    std::vector<OptionInfo> infos;
    for (const HeadlessOption& option : headlessOptions()) infos.push_back(option.info);
    return infos;
}

}  // namespace

// The entry is built on the first call, which also builds the option table, and callers may keep
// the reference.
const BackendEntry& headlessBackendEntry() {
    static const BackendEntry entry = {
        .name = "headless",
        .note = "",
        .triedByDefault = false,
        .saverProcess = SaverProcess::Alone,
        .saverRefusal = nullptr,
        .options = optionInfos(),
        .create = createHeadless,
    };
    return entry;
}

}  // namespace platform
