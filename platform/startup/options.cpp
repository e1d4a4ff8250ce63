/*
 * Describes the command line in one table and derives the parser, the --help text and the manual
 * section from it. optionTable joins the start-up's options with those of the backends, and
 * splitCommandLine looks names up there. Both texts walk the same options through forEachOption,
 * each giving its own formatting of a row and a heading. The form of an option's argument text
 * decides how its value is parsed as well as how it is shown.
 */
#include "platform/startup/options.h"

#include "platform/startup/backend_table.h"

namespace platform {

namespace {

// The help of --backend: each backend by name, with its note.
std::string backendHelp() {
    std::string help = "where to run: ";
    const std::vector<const BackendEntry*>& table = backendTable();
    for (size_t i = 0; i < table.size(); ++i) {
        // Four entries a, b, c, d read "a, b, c or d"; an entry with an empty note gets no
        // brackets.
        if (i > 0) help += i + 1 == table.size() ? " or " : ", ";
        help += table[i]->name;
        if (*table[i]->note != '\0') help += std::string(" (") + table[i]->note + ")";
    }
    return help;
}

const std::vector<OptionInfo>& startupOptions() {
    constexpr OptionAudience user = OptionAudience::User;
    constexpr OptionAudience testing = OptionAudience::Testing;
    // The second field steers the parser: empty means a flag, a leading "[" an optional value,
    // anything else a required one. Changing this text can therefore change what is accepted.
    static const std::vector<OptionInfo> table = {
        {"--backend", backendNames("|", "|"), user, backendHelp()},
        {"--settings-dir", "DIR", user, "where control.ini lives (default ~/.config/sinkwell)"},
        {"--trace", "[=FILE]", user, "print every platform call, one line each, to stderr or FILE"},
        {"--picture", "screen|wallpaper|FILE.png", user,
         "what the saver sinks: the screen as it is (the default), the desktop's wallpaper alone, or a picture"},
        {"--help", "", user, "show this help and exit"},
        {"--version", "", user, "show the version and exit"},
        {"--fail", "CALL[:N]", testing, "make the Nth call of CALL fail, or every call; repeatable"},
        {"--pen", "", testing, "a pen extension with RegisterPenApp is present"},
    };
    return table;
}

bool takesOptionalValue(const OptionInfo& option) {
    return option.argument.rfind("[", 0) == 0;
}

// "[=FILE]" -> "FILE"
std::string valueName(const OptionInfo& option) {
    const std::string& name = option.argument;
    // Relies on the form "[=...]": of the 7 characters in "[=FILE]", the 4 from index 2 on remain.
    return takesOptionalValue(option) ? name.substr(2, name.size() - 3) : name;
}

// One group of options, as --help or the manual shows it: the start-up's
// own first, then each backend's under a line that names the backend.
struct OptionGroup {
    std::string heading;  // "Options for testing"
    OptionAudience audience;
};

const OptionGroup groups[] = {{"Options", OptionAudience::User}, {"Options for testing", OptionAudience::Testing}};

// Calls `row` for each option of the group, and `heading` before the first of each backend's.
template <typename Row, typename Heading>
void forEachOption(const OptionGroup& group, Row row, Heading heading) {
    for (const OptionInfo& option : startupOptions()) {
        if (option.audience == group.audience) row(option);
    }
    for (const BackendEntry* entry : backendTable()) {
        // The heading waits for the first option that fits the group, so a backend with none for
        // this audience gets no empty section.
        bool named = false;
        for (const OptionInfo& option : entry->options) {
            if (option.audience != group.audience) continue;
            if (!named) heading(*entry);
            named = true;
            row(option);
        }
    }
}

std::string backendLine(const BackendEntry& entry) {
    return std::string("The ") + entry.name + " backend's own, any of which chooses that backend:";
}

// The manual's source treats a backslash and a leading dot or quote specially.
std::string roffText(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\\' ? std::string("\\e") : std::string(1, c);
    // A dot or quote is a control character only at the start of a line, so just the first
    // character matters; \& prints nothing but moves it off that place.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}

// What a user types: its dashes are minus signs, so that copying from the
// rendered page gives a working command.
std::string roffTyped(const std::string& text) {
    std::string out;
    // The backslashes must be escaped first: in the other order roffText would turn the one in
    // "\-" into "\e". "--pen" becomes "\-\-pen".
    for (char c : roffText(text)) out += c == '-' ? std::string("\\-") : std::string(1, c);
    return out;
}

}  // namespace

const std::vector<OptionInfo>& optionTable() {
    // Built once and never changed, so the pointer that splitCommandLine keeps into it stays
    // valid.
    static const std::vector<OptionInfo> table = [] {
        std::vector<OptionInfo> all = startupOptions();
        for (const BackendEntry* entry : backendTable())
            all.insert(all.end(), entry->options.begin(), entry->options.end());
        return all;
    }();
    return table;
}

std::string usageText() {
    std::string text =
        "Usage: sinkwell [OPTIONS] [--] [WORDS...]\n"
        "The words are the saver's command line: /s (or -s, s) runs the saver; /c (or -c, c) shows\n"
        "the configure dialog, owned by the active window; any other words show it without owner.\n";
    for (const OptionGroup& group : groups) {
        text += "\n" + group.heading + ":\n";
        forEachOption(
            group,
            [&](const OptionInfo& option) {
                std::string left = "  " + option.name;
                if (!option.argument.empty())
                    left += takesOptionalValue(option) ? option.argument : "=" + option.argument;
                // The help starts at column 28: "  --trace[=FILE]" has 16 characters and gets 12
                // blanks. A left part of 28 or more gets two blanks instead, so that it never runs
                // into its help.
                if (left.size() < 28)
                    left.resize(28, ' ');
                else
                    left += "  ";
                text += left + option.help + "\n";
            },
            [&](const BackendEntry& entry) { text += "  " + backendLine(entry) + "\n"; });
    }
    return text;
}

std::string manualOptionsText() {
    std::string text = ".SH OPTIONS\n";
    for (const OptionGroup& group : groups) {
        if (group.audience != OptionAudience::User) text += ".SS " + group.heading + "\n";
        forEachOption(
            group,
            [&](const OptionInfo& option) {
                // After .TP the next line is the tag and the line after it the indented text,
                // hence the line break before the help.
                text += ".TP\n\\fB" + roffTyped(option.name) + "\\fR";
                if (!option.argument.empty()) {
                    const std::string value = "\\fI" + roffTyped(valueName(option)) + "\\fR";
                    text += takesOptionalValue(option) ? "[=" + value + "]" : "=" + value;
                }
                text += "\n" + roffText(option.help) + "\n";
            },
            [&](const BackendEntry& entry) { text += ".PP\n" + roffText(backendLine(entry)) + "\n"; });
    }
    return text;
}

std::optional<CommandLine> splitCommandLine(int argc, char** argv, std::string& error) {
    CommandLine line;
    int index = 1;
    for (; index < argc; ++index) {
        std::string argument = argv[index];
        if (argument == "--") {
            // Leaving by break skips the loop's own increment, so the "--" is stepped over here
            // and does not become a word.
            ++index;
            break;
        }
        // A single dash does not make an option: "-s" ends the options and starts the words.
        if (argument.rfind("--", 0) != 0) break;
        size_t equals = argument.find('=');
        // Without "=" the position is npos and substr takes the whole argument; the value then
        // stays unset, which differs from the empty value of "--name=".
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
        const bool flag = info->argument.empty();
        // Only a required value may come from the next argument, and it is taken even if it starts
        // with dashes. "--trace out.txt" leaves out.txt as the first word.
        if (!flag && !optionalValue && !value && index + 1 < argc) value = argv[++index];
        if (flag && value) {
            error = "option " + name + " takes no value";
            return std::nullopt;
        }
        // "--settings-dir=" is refused like a missing value, whereas "--trace=" passes with an
        // empty one.
        if (!flag && !optionalValue && (!value || value->empty())) {
            error = "option " + name + " needs a value: " + name + "=" + info->argument;
            return std::nullopt;
        }
        line.options.emplace_back(name, value);
        // Everything after this option becomes words, even arguments that start with "--".
        if (info->takesTheRest) {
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
