// Nothing shows above the lock: another client that raises a window of its
// own in a tight loop never gets it on the screen.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>

#include "child_process.h"
#include "tests/support/run_command.h"
#include "x_test_display.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr platform::Color intruderColor = 0xFF0000;

TEST(e2eNothingAboveTheLock, AnOverrideRedirectWindowRaisedAgainAndAgainNeverShows) {
    XvfbServer server;
    ASSERT_TRUE(server.started());
    TestClient client(server.name());
    // The desktop holds no pure red, so any red pixel is the intruder's.
    platform::Image desktop{platform::Size{640, 480}, std::vector<platform::Color>(640 * 480, 0x336699)};
    client.paintRoot(desktop);
    testing_support::TemporaryDirectory scratch;
    ChildProcess saver({SINKWELL_BINARY, "--settings-dir=" + scratch.path(), "/s"},
                       onDisplay(server.name(), scratch, "saver.log"));
    ASSERT_TRUE(eventually([&] { return client.saverWindow().has_value(); }, 5s))
        << readFile(scratch.file("saver.log"));

    // Another client maps its window over the saver and raises it every
    // 0.2 ms for 10 s.
    int shots = 0, shown = 0;
    {
        WindowRaiser intruder(server.name(), intruderColor);
        shown = screenshotsShowing(client, intruderColor, 10s, shots);
    }
    EXPECT_EQ(shown, 0) << "the intruder showed in " << shown << " of " << shots << " screenshots";
    EXPECT_GT(shots, 10);
    EXPECT_TRUE(saver.running()) << readFile(scratch.file("saver.log"));
}

}  // namespace
}  // namespace e2e
