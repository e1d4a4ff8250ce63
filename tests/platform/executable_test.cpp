// The executable as a user runs it: options, scripts, files and exit status.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/backend/backend_entry.h"
#include "platform/backend/png_file.h"
#include "platform/startup/options.h"
#include "tests/support/run_command.h"
#include "tests/support/sunk_picture.h"

using testing_support::CommandResult;
using testing_support::runCommand;
using testing_support::TemporaryDirectory;

namespace {

// Puts the path of the built program before the arguments and runs it as a process of its own, so
// a test judges only the exit status and the text in `out` and `err`. The vector is taken by
// value: the caller's list stays as it was and can be read or used again after the run.
CommandResult sinkwell(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), SINKWELL_BINARY);
    return runCommand(arguments);
}

// A picture with a different colour in every pixel, so any misplaced row shows.
platform::Image distinctPicture(platform::Size size) {
    // Red counts x and green counts y, each from 1 to 255 and then again from 1, and blue tells
    // the repeats apart: pixel (45, 10) is 0x2E0B40 and pixel (300, 10) is 0x2E0B60. No pixel is
    // black. The colours stay distinct up to a height of 510; from there on a second repeat in y
    // adds 0x20 to blue, just as the first repeat in x does.
    platform::Image image{size, {}};
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            image.pixels.push_back(0x010000u * (1 + x % 255) + 0x000100u * (1 + y % 255) + 0x40u + (x / 255) * 0x20u +
                                   (y / 255) * 0x10u);
        }
    }
    return image;
}

}  // namespace

TEST(Executable, SinksTheKnownColumnsOfSeedZeroAndEndsOnAMove) {
    TemporaryDirectory dir;
    std::string error;
    const platform::Image picture = distinctPicture({640, 480});
    ASSERT_TRUE(platform::writePng(dir.file("picture.png"), picture, error)) << error;
    // The snapshot must come before the moves, since the second move ends the run. The first move
    // only sets the position that the second is compared with, so a script with one move would
    // leave the saver running.
    dir.write("run.script",
              "# three ticks: columns 38, 39 | 38, 37 | 55, 37\n"
              "wait 370\n"
              "snapshot " +
                  dir.file("shot.png") +
                  "\n"
                  "move 100 100   # the reference\n"
                  "wait 40\n"
                  "move 110 100\n");
    CommandResult run = sinkwell({"--backend=headless", "--background=" + dir.file("picture.png"), "--clock=0",
                                  "--script=" + dir.file("run.script"), "--settings-dir=" + dir.path(), "/s"});
    ASSERT_EQ(run.status, 0) << run.err;
    auto shot = platform::readPng(dir.file("shot.png"), error);
    ASSERT_TRUE(shot) << error;
    // One entry for each column, 640 / 80 = 8 pixels wide. Each hit adds 5: over the three ticks
    // columns 38 and 37 are hit twice and reach 10, while 39 and 55 are hit once and reach 5. All
    // others must still show the picture untouched.
    std::vector<int> sunk(80, 0);
    sunk[38] = 10;
    sunk[39] = 5;
    sunk[37] = 10;
    sunk[55] = 5;
    EXPECT_EQ(testing_support::sinkMismatch(*shot, picture, sunk, 8), "");
}

TEST(Executable, TheTimeLimitStopsARunWithItsWindowsInTheSnapshot) {
    TemporaryDirectory dir;
    CommandResult run = sinkwell({"--backend=headless", "--screen=160x100", "--time-limit=1000",
                                  "--snapshot=" + dir.file("end.png"), "--settings-dir=" + dir.path(), "/s"});
    // 124 is the status of a run cut off by the time limit, as against 0 for one that ended by
    // itself and 2 for a refusal. The snapshot is still written on this way out.
    EXPECT_EQ(run.status, 124);
    EXPECT_NE(run.err.find("time limit"), std::string::npos) << run.err;
    std::string error;
    auto end = platform::readPng(dir.file("end.png"), error);
    ASSERT_TRUE(end) << error;
    int black = 0;
    for (platform::Color pixel : end->pixels) black += pixel == 0 ? 1 : 0;
    EXPECT_GT(black, 0) << "columns had sunk when the run was stopped";
}

TEST(Executable, ASnapshotThatCannotBeWrittenEndsTheRunWithStatusTwo) {
    // A snapshot is written at the end of a run, by a script line, and when
    // the time limit stops a run; each way, a file that cannot be written
    // ends the run with a refusal, not with the status of the run.
    TemporaryDirectory dir;
    // The folder is never made, so opening the file for writing fails whoever runs the test; the
    // rest of the directory stays usable for the scripts and settings.
    const std::string nowhere = dir.file("missing-folder/shot.png");
    dir.write("wake.script", "wait 300\nkey Space\n");
    // The key after the snapshot would end the run normally. If a failed snapshot were passed
    // over, this run would go on to that key and not end with status 2.
    dir.write("shoot.script", "wait 300\nsnapshot " + nowhere + "\nkey Space\n");
    const std::vector<std::vector<std::string>> cases = {
        {"--script=" + dir.file("wake.script"), "--snapshot=" + nowhere},
        {"--script=" + dir.file("shoot.script")},
        {"--time-limit=500", "--snapshot=" + nowhere},
    };
    // Each case is copied, because the common options are put before it and "/s" after it. The
    // order matters: options have to stand before the first plain word.
    for (std::vector<std::string> arguments : cases) {
        arguments.insert(arguments.begin(), {"--backend=headless", "--settings-dir=" + dir.path()});
        arguments.push_back("/s");
        CommandResult run = sinkwell(arguments);
        // Two common options now stand in front, so index 2 is the first argument of the case
        // itself and names it in the failure message.
        EXPECT_EQ(run.status, 2) << arguments[2] << ": " << run.err;
        EXPECT_NE(run.err.find("sinkwell: cannot write the snapshot " + nowhere), std::string::npos) << run.err;
        // This matters for the third case, where the limit does run out: the failed snapshot must
        // replace both the status 124 and the message about the limit.
        EXPECT_EQ(run.err.find("time limit"), std::string::npos) << "the refusal ends the run: " << run.err;
    }
}

TEST(Executable, RefusesBadOptionsAndFilesWithOneLineAndStatusTwo) {
    TemporaryDirectory dir;
    dir.write("bad.script", "wait 10\nmove 10\n");
    dir.write("not.png", "this is no picture");
    struct Case {
        std::vector<std::string> arguments;
        const char* says;
    };
    const Case cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"--backend=gopher"}, "--backend takes headless, wayland, x11 or xscreensaver"},
        {{"--screen=640"}, "--screen takes WIDTHxHEIGHT"},
        {{"--screen=0x480"}, "--screen takes WIDTHxHEIGHT"},
        {{"--clock=soon"}, "--clock takes milliseconds"},
        {{"--time-limit"}, "needs a value"},
        {{"--pen=yes"}, "takes no value"},
        {{"--fail=lstrlen"}, "cannot make lstrlen fail"},
        {{"--fail=SetTimer:0"}, "--fail takes CALL or CALL:N"},
        {{"--script=" + dir.file("missing.script")}, "cannot read"},
        {{"--script=" + dir.file("bad.script")}, "bad.script:2: move takes two screen coordinates"},
        {{"--background=" + dir.file("not.png")}, "cannot read the background picture"},
        {{"--backend=x11", "--screen=640x480"}, "belong to the headless backend"},
        {{"--picture=wallpaper", "--hack", "--root"}, "--picture is not for a display hack"},
    };
    for (const Case& c : cases) {
        CommandResult run = sinkwell(c.arguments);
        EXPECT_EQ(run.status, 2) << c.arguments[0];
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.arguments[0] << ": " << run.err;
        // The first line break must be the last character, so there is exactly one line and it is
        // finished. For an empty text both sides would be npos and equal; the check for the
        // expected words above is what rules that out.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    }
}

TEST(Executable, ScriptLinesAreCheckedBeforeTheProgramStarts) {
    struct Case {
        const char* line;
        const char* says;
    };
    // Each line is the whole script, hence the ":1:" in every message. The cases cover an unknown
    // action, too few or too many values, and values of the right form but out of range, such as
    // 99999 for a coordinate.
    const Case cases[] = {
        {"jump 3", ":1: unknown action 'jump'"},
        {"wait -5", ":1: wait takes a number"},
        {"wait 10 20", ":1: wait takes a number"},
        {"press both", ":1: press takes left, right or middle"},
        {"key Hyper+A", ":1: unknown modifier 'Hyper'"},
        {"key F13", ":1: unknown key 'F13'"},
        {"key", ":1: key takes one key name"},
        {"snapshot", ":1: snapshot takes one file name"},
        {"move 1 99999", ":1: move takes two screen coordinates"},
    };
    TemporaryDirectory dir;
    for (const Case& c : cases) {
        dir.write("s.script", std::string(c.line) + "\n");
        // With --trace the program's calls are written to `err`, so the absence of their names
        // below shows that the script was refused before the program made them. Without it those
        // checks would prove nothing.
        CommandResult run = sinkwell({"--backend=headless", "--trace", "--script=" + dir.file("s.script"), "/s"});
        EXPECT_EQ(run.status, 2) << c.line;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.line << ": " << run.err;
        EXPECT_EQ(run.err.find("SaverMain"), std::string::npos);
        EXPECT_EQ(run.err.find("GetSystemMetrics("), std::string::npos) << "the program must not have started";
    }
}

TEST(Executable, WordsAfterTheOptionsAreJoinedWithSingleBlanks) {
    struct Case {
        std::vector<std::string> words;
        const char* joined;  // the command line the program compares
        bool saver;
    };
    // Only a line that is "/s" as a whole, in either case, starts the saver; "/s now" does not.
    // Options end at "--" or at the first plain word, so a later "--trace" or "--backend=x11" is
    // kept as text. Blanks within one argument stay, so "b c" is not told apart from two words.
    const Case cases[] = {
        {{"/s"}, "/s", true},
        {{"--", "/S"}, "/S", true},
        {{"/s", "now"}, "/s now", false},
        {{"a", "b c", "d"}, "a b c d", false},
        {{"--", "--backend=x11", "/s"}, "--backend=x11 /s", false},
        {{"/s", "--trace"}, "/s --trace", false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"--backend=headless", "--time-limit=500", "--trace"};
        arguments.insert(arguments.end(), c.words.begin(), c.words.end());

        // The entries point into the strings of `arguments`, so that vector must not be changed
        // while `argv` is in use. The first entry stands for the program's name, which is not part
        // of the joined words.
        std::vector<char*> argv = {const_cast<char*>("sinkwell")};
        for (std::string& argument : arguments) argv.push_back(argument.data());
        std::string error;
        std::optional<platform::CommandLine> line =
            platform::splitCommandLine(static_cast<int>(argv.size()), argv.data(), error);
        ASSERT_TRUE(line.has_value()) << error;
        EXPECT_EQ(line->words, c.joined);

        // The same arguments now go through the real program. The trace shows RegisterClass only
        // when the saver starts, and the time limit ends the runs in which it does.
        CommandResult run = sinkwell(arguments);
        EXPECT_EQ(run.err.find("RegisterClass(") != std::string::npos, c.saver) << c.joined;
    }
}

TEST(Executable, HelpAndVersion) {
    CommandResult help = sinkwell({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, platform::usageText());
    CommandResult version = sinkwell({"--version"});
    EXPECT_EQ(version.status, 0);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // text begins with the name and leaves the version number open.
    EXPECT_EQ(version.out.rfind("sinkwell ", 0), 0u);
}

TEST(Executable, TheReadmeAndTheManualShowTheOptionTable) {
    // A file that cannot be opened gives an empty string, so a missing document fails the search
    // below like one with an outdated table.
    auto contents = [](const char* path) {
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    };
    EXPECT_NE(contents(SINKWELL_SOURCE_DIR "/README.md").find(platform::usageText()), std::string::npos)
        << "the README's option list must be the output of sinkwell --help";
    EXPECT_NE(contents(SINKWELL_SOURCE_DIR "/docs/sinkwell.1").find(platform::manualOptionsText()), std::string::npos)
        << "the manual's OPTIONS section must be this:\n"
        << platform::manualOptionsText();
}

// A user reading --help or the manual meets the options meant for them
// first; the hooks for tests, the headless backend's among them, stand
// under a heading of their own.
TEST(Executable, TheTestingOptionsStandUnderTheirOwnHeading) {
    std::ifstream manualFile(SINKWELL_SOURCE_DIR "/docs/sinkwell.1");
    std::stringstream manual;
    manual << manualFile.rdbuf();
    struct Text {
        const char* name;
        std::string text;
        const char* options;  // the line that begins the options
        const char* testing;  // the testing options' heading
        const char* row;      // what stands before an option's name at the start of its row
        bool roff;            // the manual's dashes are written \-
    };
    const Text texts[] = {
        {"--help", sinkwell({"--help"}).out, "\nOptions:\n", "\nOptions for testing:\n", "\n  ", false},
        {"the manual", manual.str(), "\n.SH OPTIONS\n", "\n.SS Options for testing\n", "\n.TP\n\\fB", true},
    };
    const std::vector<std::string> forUsers = {"--backend", "--settings-dir", "--trace", "--picture",
                                               "--help",    "--version",      "--hack"};
    std::vector<std::string> forTests = {"--fail", "--pen"};
    // The headless options are taken from the backend's own table, so an option added there is
    // checked here without a change to this test.
    for (const platform::OptionInfo& option : platform::headlessBackendEntry().options) forTests.push_back(option.name);
    for (const Text& t : texts) {
        SCOPED_TRACE(t.name);
        const size_t options = t.text.find(t.options);
        const size_t testing = t.text.find(t.testing);
        ASSERT_NE(options, std::string::npos);
        ASSERT_NE(testing, std::string::npos);
        // Gives the position of the option's row, or npos. The search starts at the options
        // heading, so a mention earlier in the text does not count. In the manual "--pen" is
        // looked for as "\-\-pen".
        auto rowOf = [&](const std::string& name) {
            std::string written;
            for (char c : name) written += c == '-' && t.roff ? std::string("\\-") : std::string(1, c);
            // The name ends at its "=", its blanks or the end of its line.
            for (size_t at = t.text.find(t.row + written, options); at != std::string::npos;
                 at = t.text.find(t.row + written, at + 1)) {
                // A name may be the beginning of a longer one, so the character after it must end
                // it; otherwise the search goes on one position further. The backslash is there
                // for the manual, where a font change can follow the name directly.
                const char next = t.text[at + std::strlen(t.row) + written.size()];
                if (next == '=' || next == ' ' || next == '\n' || next == '[' || next == '\\') return at;
            }
            return std::string::npos;
        };
        // An option without a row gives npos, the largest value, and so fails this comparison
        // without a check of its own.
        for (const std::string& name : forUsers) EXPECT_LT(rowOf(name), testing) << name;
        for (const std::string& name : forTests) {
            const size_t row = rowOf(name);
            // Here the check is needed: npos is greater than any heading's position, so a missing
            // row would pass the comparison below.
            EXPECT_NE(row, std::string::npos) << name;
            EXPECT_GT(row, testing) << name;
        }
    }
}

TEST(Executable, ValuesFollowTheirOptionWithAnEqualsSignOrAsTheNextArgument) {
    // --trace takes its value only after "=", so "/s" stays a word here.
    CommandResult run = sinkwell({"--backend", "headless", "--time-limit", "300", "--trace", "/s"});
    EXPECT_EQ(run.status, 124) << run.err;
    EXPECT_NE(run.err.find("RegisterClass("), std::string::npos) << "the saver ran";
    // The option is the last argument, so there is nothing after it to take as its value.
    CommandResult last = sinkwell({"--backend=headless", "--screen"});
    EXPECT_EQ(last.status, 2);
    EXPECT_NE(last.err.find("needs a value"), std::string::npos) << last.err;
}

TEST(Executable, AWaylandBackendThatCannotConnectSaysWhyInItsOwnWords) {
    TemporaryDirectory dir;
    struct Case {
        std::vector<std::string> environment;  // for env(1): -u NAME or NAME=VALUE
        const char* says;
    };
    // The first case names a display and removes only the directory, so the complaint must be
    // about the directory. In the third both are set but the directory holds no socket, so the
    // connection itself fails; its text stops at the bracket, since the reason after it comes from
    // the system.
    const Case cases[] = {
        // Before libwayland could say it its own way.
        {{"-u", "XDG_RUNTIME_DIR", "WAYLAND_DISPLAY=wayland-9"},
         "sinkwell: XDG_RUNTIME_DIR is not set, so the Wayland socket wayland-9 cannot be found\n"},
        {{"-u", "WAYLAND_DISPLAY"}, "sinkwell: WAYLAND_DISPLAY is not set, so there is no Wayland compositor to run on\n"},
        {{"XDG_RUNTIME_DIR=" + dir.path(), "WAYLAND_DISPLAY=wayland-9"},
         "sinkwell: cannot connect to the Wayland compositor at wayland-9 ("},
    };
    for (const Case& c : cases) {
        // env changes the variables for the started program alone, so the test's own environment
        // stays as it is for later cases. Its settings must stand before the binary, because env
        // takes the first word that is neither an option nor an assignment as the command.
        std::vector<std::string> argv = {"/usr/bin/env"};
        argv.insert(argv.end(), c.environment.begin(), c.environment.end());
        argv.insert(argv.end(), {SINKWELL_BINARY, "--backend=wayland", "/s"});
        CommandResult run = runCommand(argv);
        EXPECT_EQ(run.status, 2) << c.says;
        EXPECT_EQ(run.err.rfind(c.says, 0), 0u) << run.err;
    }
}
