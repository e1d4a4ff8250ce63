// The monitors go off once the saver's picture has sunk, where the server
// lets them: on a screen 80x5 every column sinks in one slide, whose fill
// covers rows 0 to 4, so the trace shows when the last one sank. No server
// that runs here has the DPMS extension; a shim in the saver's process
// (LD_PRELOAD) answers for one that has it, enabled or disabled.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <set>
#include <sstream>

#include "child_process.h"
#include "tests/support/run_command.h"
#include "x_test_display.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

struct ServerCase {
    const char* name;
    const char* shim;  // what the shim plays, or null for the server's own answers
    bool turnsOff;
};

void PrintTo(const ServerCase& c, std::ostream* out) {
    *out << c.name;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

// The line on which the last of the 80 columns sank; -1 while some column has not.
int lastColumnSank(const std::vector<std::string>& lines) {
    static const std::regex sinking(R"(PatBlt\(0x[0-9A-F]+, (\d+), 0, 1, 5, 0x00000042\) -> 1)");
    std::set<int> sunk;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::smatch found;
        if (!std::regex_match(lines[i], found, sinking)) continue;
        sunk.insert(std::stoi(found[1]));
        if (sunk.size() == 80) return static_cast<int>(i);
    }
    return -1;
}

int firstFrom(const std::vector<std::string>& lines, const std::string& start, int from) {
    for (int i = std::max(from, 0); i < static_cast<int>(lines.size()); ++i) {
        if (lines[i].rfind(start, 0) == 0) return i;
    }
    return -1;
}

class e2eMonitorPower : public testing::TestWithParam<ServerCase> {};

TEST_P(e2eMonitorPower, GoesOffInTheTickAfterTheLastColumnSankWhereTheServerLetsIt) {
    const ServerCase& c = GetParam();
    XvfbServer server(80, 5);
    ASSERT_TRUE(server.started());
    testing_support::TemporaryDirectory scratch;
    ChildOptions options = onDisplay(server.name(), scratch, "saver.log");
    if (c.shim != nullptr) {
        options.environment["LD_PRELOAD"] = SINKWELL_DPMS_SHIM;
        options.environment["SINKWELL_TEST_DPMS"] = c.shim;
        // The sanitizer's run-time need not come first for this.
        options.environment["ASAN_OPTIONS"] = "verify_asan_link_order=0";
    }
    ChildProcess saver({SINKWELL_BINARY, "--trace", "--settings-dir=" + scratch.path(), "/s"}, options);

    // Until every column has sunk, and three ticks more.
    std::vector<std::string> lines;
    auto threeTicksAfterTheLast = [&] {
        lines = linesOf(readFile(scratch.file("saver.log")));
        int at = lastColumnSank(lines);
        for (int tick = 0; at >= 0 && tick < 3; ++tick) at = firstFrom(lines, "GetDC(", firstFrom(lines, "DispatchMessage(", at));
        return at >= 0;
    };
    ASSERT_TRUE(eventually(threeTicksAfterTheLast, 90s, 200ms)) << "the picture did not sink away";
    EXPECT_TRUE(saver.running());
    saver.stop(SIGTERM);

    std::vector<int> forced;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find("DPMSForceLevel") != std::string::npos) forced.push_back(static_cast<int>(i));
        EXPECT_EQ(lines[i].find("without the extension"), std::string::npos) << lines[i];
        if (c.shim == nullptr) {
            EXPECT_EQ(lines[i].find("DPMS"), std::string::npos) << lines[i];
            EXPECT_EQ(lines[i].find("power"), std::string::npos) << lines[i];
        }
    }
    if (!c.turnsOff) {
        EXPECT_TRUE(forced.empty()) << lines[forced.front()];
        return;
    }
    ASSERT_EQ(forced.size(), 1u);
    EXPECT_EQ(lines[forced.front()], "dpms shim: DPMSForceLevel(3)");
    // After the tick that sank the last column has been handled, before the
    // next one draws anything.
    const int last = lastColumnSank(lines);
    const int tickEnded = firstFrom(lines, "DispatchMessage(", last);
    EXPECT_GT(forced.front(), tickEnded);
    EXPECT_LT(forced.front(), firstFrom(lines, "GetDC(", tickEnded));
}

INSTANTIATE_TEST_SUITE_P(Servers, e2eMonitorPower,
                         testing::Values(ServerCase{"Xvfb", nullptr, false},
                                         ServerCase{"WithoutTheExtension", "absent", false},
                                         ServerCase{"WithDpmsDisabled", "disabled", false},
                                         ServerCase{"WithDpmsEnabled", "enabled", true}),
                         [](const testing::TestParamInfo<ServerCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
