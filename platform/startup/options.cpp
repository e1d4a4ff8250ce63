#include "platform/startup/options.h"

#include <cstring>

namespace platform {

const std::vector<OptionInfo>& optionTable() {
    static const std::vector<OptionInfo> table = {
        {"--backend", "headless|x11", false,
         "where to run: x11 (the default when a display can be opened) or headless"},
        {"--settings-dir", "DIR", false, "where control.ini lives (default ~/.config/sinkwell)"},
        {"--trace", "[=FILE]", false, "print every platform call, one line each, to stderr or FILE"},
        {"--fail", "CALL[:N]", false, "make the Nth call of CALL fail, or every call (for tests); repeatable"},
        {"--hack", nullptr, false,
         "run as a display hack of xscreensaver; the rest of the line is its --window-id ID or --root"},
        {"--help", nullptr, false, "show this help and exit"},
        {"--version", nullptr, false, "show the version and exit"},
        {"--screen", "WxH", true,
         "size of the virtual screen, at most 8192x8192 (default 640x480, or the picture's size)"},
        {"--background", "FILE.png", true,
         "the picture beneath the saver, at most 8192 pixels a side (default: a built-in test picture)"},
        {"--clock", "MS", true, "tick count at start (default 0)"},
        {"--script", "FILE", true, "input script of at most 1 MiB: wait, move, press, key, type, snapshot lines"},
        {"--snapshot", "FILE.png", true, "write the screen when the run ends"},
        {"--time-limit", "MS", true, "stop a run still going after MS of virtual time, status 124 (default 600000)"},
        {"--dpi", "N", true, "the virtual screen's resolution, 72 to 384 dots per inch (default 96)"},
        {"--pen", nullptr, true, "a pen extension with RegisterPenApp is present"},
        {"--previous-instance", nullptr, true, "another instance of the program runs"},
        {"--active-window", "X,Y,WxH", true, "another program's window, active at launch: it owns the dialog of /c"},
        {"--no-dpms", nullptr, true, "the monitor's power saving is off (as after xset -dpms): a sunk saver leaves it lit"},
    };
    return table;
}

std::string usageText() {
    std::string text =
        "Usage: sinkwell [OPTIONS] [--] [WORDS...]\n"
        "The words are the saver's command line: /s (or -s, s) runs the saver; /c (or -c, c) shows\n"
        "the configure dialog, owned by the active window; any other words show it without owner.\n\n"
        "Options:\n";
    auto describe = [&](bool headless) {
        for (const OptionInfo& option : optionTable()) {
            if (option.headlessOnly != headless) continue;
            std::string left = std::string("  ") + option.name;
            if (option.argument != nullptr) {
                left += option.argument[0] == '[' ? option.argument : std::string("=") + option.argument;
            }
            if (left.size() < 28)
                left.resize(28, ' ');
            else
                left += "  ";
            text += left + option.help + "\n";
        }
    };
    describe(false);
    text += "\nOptions of the headless backend:\n";
    describe(true);
    return text;
}

namespace {

bool takesOptionalValue(const OptionInfo& option) {
    return option.argument != nullptr && option.argument[0] == '[';
}

// "[=FILE]" -> "FILE"
std::string valueName(const OptionInfo& option) {
    std::string name = option.argument;
    return takesOptionalValue(option) ? name.substr(2, name.size() - 3) : name;
}

// The manual's source treats a backslash and a leading dot or quote specially.
std::string roffText(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\\' ? std::string("\\e") : std::string(1, c);
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}

// What a user types: its dashes are minus signs, so that copying from the
// rendered page gives a working command.
std::string roffTyped(const std::string& text) {
    std::string out;
    for (char c : roffText(text)) out += c == '-' ? std::string("\\-") : std::string(1, c);
    return out;
}

}  // namespace

std::string manualOptionsText() {
    std::string text;
    auto describe = [&](bool headless) {
        for (const OptionInfo& option : optionTable()) {
            if (option.headlessOnly != headless) continue;
            text += ".TP\n\\fB" + roffTyped(option.name) + "\\fR";
            if (option.argument != nullptr) {
                const std::string value = "\\fI" + roffTyped(valueName(option)) + "\\fR";
                text += takesOptionalValue(option) ? "[=" + value + "]" : "=" + value;
            }
            text += "\n" + roffText(option.help) + "\n";
        }
    };
    text += ".SH OPTIONS\n";
    describe(false);
    text += ".SS Options of the headless backend\n";
    describe(true);
    return text;
}

std::optional<CommandLine> splitCommandLine(int argc, char** argv, std::string& error) {
    CommandLine line;
    int index = 1;
    for (; index < argc; ++index) {
        std::string argument = argv[index];
        if (argument == "--") {
            ++index;
            break;
        }
        if (argument.rfind("--", 0) != 0) break;
        size_t equals = argument.find('=');
        std::string name = argument.substr(0, equals);
        std::optional<std::string> value;
        if (equals != std::string::npos) value = argument.substr(equals + 1);
        const OptionInfo* info = nullptr;
        for (const OptionInfo& option : optionTable()) {
            if (name == option.name) info = &option;
        }
        if (info == nullptr) {
            error = "unknown option " + name + " (see --help)";
            return std::nullopt;
        }
        const bool optionalValue = takesOptionalValue(*info);
        if (info->argument != nullptr && !optionalValue && !value && index + 1 < argc) value = argv[++index];
        if (info->argument == nullptr && value) {
            error = "option " + name + " takes no value";
            return std::nullopt;
        }
        if (info->argument != nullptr && !optionalValue && (!value || value->empty())) {
            error = "option " + name + " needs a value: " + name + "=" + info->argument;
            return std::nullopt;
        }
        line.options.emplace_back(name, value);
        // What follows is the hack's own command line, in xscreensaver's
        // switches (--root, --window-id ID), which are none of ours.
        if (name == "--hack") {
            ++index;
            break;
        }
    }
    for (; index < argc; ++index) {
        if (!line.words.empty()) line.words += ' ';
        line.words += argv[index];
    }
    return line;
}

}  // namespace platform
