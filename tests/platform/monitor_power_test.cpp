// The monitor's power on the headless backend: once the saver's picture has
// sunk away, the monitor goes off, and input lights it again; with power
// saving off it stays lit. On a screen 80x10 every column sinks in two
// slides, the second filling rows 5 to 9 black, so the trace shows when the
// last column sank.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "tests/support/run_command.h"
#include "tests/support/trace_lines.h"

using testing_support::findLine;
using testing_support::runCommand;
using testing_support::TemporaryDirectory;

namespace {

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

int lastLineMatching(const std::vector<std::string>& lines, const std::regex& pattern) {
    for (int i = static_cast<int>(lines.size()) - 1; i >= 0; --i) {
        if (std::regex_match(lines[i], pattern)) return i;
    }
    return -1;
}

int countOf(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

}  // namespace

TEST(MonitorPower, GoesOffInTheTickAfterTheLastColumnSankAndOnAtTheNextInput) {
    struct Case {
        const char* name;
        std::vector<std::string> options;
        bool powerSaving;
    };
    const Case cases[] = {
        {"power saving on", {}, true},
        {"power saving off", {"--no-dpms"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryDirectory dir;
        // A hundred virtual seconds sink all 80 columns many times over.
        dir.write("run.script", "wait 100000\nsnapshot " + dir.file("sunk.png") + "\nmove 3 3\nwait 1000\nkey Space\n");
        std::vector<std::string> command = {SINKWELL_BINARY, "--backend=headless", "--screen=80x10",
                                            "--settings-dir=" + dir.path(), "--script=" + dir.file("run.script"),
                                            "--trace=" + dir.file("trace.txt")};
        command.insert(command.end(), c.options.begin(), c.options.end());
        command.push_back("/s");
        auto run = runCommand(command);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<std::string> lines = linesOf(dir.read("trace.txt"));

        const int lastSinking = lastLineMatching(lines, std::regex(R"(PatBlt\(0x0C00, \d+, 5, 1, 5, 0x00000042\) -> 1)"));
        ASSERT_GE(lastSinking, 0) << "no column sank";
        const int snapshot = findLine(lines, "snapshot " + dir.file("sunk.png") + ": monitor power ");
        ASSERT_GT(snapshot, lastSinking);
        if (!c.powerSaving) {
            EXPECT_EQ(countOf(lines, "monitor power: off"), 0);
            EXPECT_EQ(lines[snapshot], "snapshot " + dir.file("sunk.png") + ": monitor power on");
            continue;
        }
        const int off = findLine(lines, "monitor power: off");
        EXPECT_EQ(countOf(lines, "monitor power: off"), 1);
        // After the tick that sank the last column has been handled, before
        // the next one draws anything.
        const int tickEnded = findLine(lines, "DispatchMessage({0x0100, 0x0113,", lastSinking);
        const int nextTickDraws = findLine(lines, "GetDC(", tickEnded);
        EXPECT_GT(off, tickEnded);
        EXPECT_LT(off, nextTickDraws);
        EXPECT_EQ(lines[snapshot], "snapshot " + dir.file("sunk.png") + ": monitor power off");
        // The pointer's first movement wakes nothing, but lights the monitor
        // before the program sees it.
        const int on = findLine(lines, "monitor power: on");
        EXPECT_GT(on, snapshot);
        EXPECT_LT(on, findLine(lines, "GetMessage({0x0100, 0x0200,", snapshot));
        EXPECT_EQ(countOf(lines, "monitor power: on"), 1);
    }
}
