// The saver on the X server of a Wayland session, where an X lock would lock
// nothing: it refuses before it grabs or maps anything, while configure mode
// runs as anywhere. A server that only sits in a Wayland session (WAYLAND_DISPLAY
// set) without being Xwayland is locked as usual.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "sway_session.h"
#include "tests/support/run_command.h"
#include "x_test_display.h"

namespace {

using namespace std::chrono_literals;
using e2e::eventually;
using e2e::readFile;

// Starts the watcher of the X display's grabs and windows; true once it watches.
std::unique_ptr<e2e::ChildProcess> startWatching(const e2e::SwaySession& sway,
                                                 const testing_support::TemporaryDirectory& scratch,
                                                 const std::string& log) {
    auto watch = sway.start({SINKWELL_X_LOCK_WATCH, "20000"}, log);
    if (!eventually([&] { return readFile(scratch.file(log)).find("ready") != std::string::npos; }, 10s)) {
        return nullptr;
    }
    return watch;
}

TEST(e2eXwayland, SaverRefusesBeforeGrabbingOrMappingAndConfigureRuns) {
    if (std::string why = e2e::swayUnavailable(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    testing_support::TemporaryDirectory scratch;
    e2e::SwaySession sway(scratch, {.xwayland = true});
    ASSERT_EQ(sway.failure(), "");
    // In its own namespaces the session's Xwayland takes the first display.
    if (geteuid() == 0) {
        EXPECT_EQ(sway.xDisplay(), ":0");
    }

    // The Wayland socket in the environment only adds to the message: the
    // server's own monitor names decide. Unnamed, the backend in the session
    // is the Wayland one, which locks it; on X the saver refuses.
    struct Case {
        const char* name;
        std::vector<std::string> argv;
        std::optional<std::string> waylandDisplay;
        std::optional<int> status;  // none: it locks, and still runs after 5 s
        const char* named;
    };
    const Case cases[] = {
        {"on X in the session", {SINKWELL_BINARY, "--backend=x11", "/s"}, sway.waylandDisplay(), 2, "WAYLAND_DISPLAY="},
        {"without WAYLAND_DISPLAY", {SINKWELL_BINARY, "/s"}, std::nullopt, 2, "--backend=wayland"},
        {"in the session", {SINKWELL_BINARY, "/s"}, sway.waylandDisplay(), std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string log = std::string("saver ") + c.name + ".log";
        auto watch = startWatching(sway, scratch, "watch.log");
        ASSERT_TRUE(watch) << readFile(scratch.file("watch.log"));
        auto saver = sway.start(c.argv, log, {{"WAYLAND_DISPLAY", c.waylandDisplay}});
        const std::optional<int> status = saver->waitForExit(5s);
        watch->stop(SIGTERM);
        saver->stop(SIGTERM);
        const std::string watched = readFile(scratch.file("watch.log"));
        std::remove(scratch.file("watch.log").c_str());
        // Another client could take the keyboard and the pointer at every
        // moment, and no window came up.
        EXPECT_EQ(watched, "ready\ndone\n");
        const std::string message = readFile(scratch.file(log));
        EXPECT_EQ(status, c.status) << message;
        if (c.status) {
            EXPECT_NE(message.find("is Xwayland, the X server of a Wayland session"), std::string::npos) << message;
            EXPECT_NE(message.find(c.named), std::string::npos) << message;
            // The refusal alone: the run started while the display was
            // asked said nothing.
            EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
        }
    }

    auto watch = startWatching(sway, scratch, "watch.log");
    ASSERT_TRUE(watch);
    auto configure = sway.start({SINKWELL_BINARY, "/c"}, "configure.log");
    EXPECT_TRUE(eventually(
        [&] { return readFile(scratch.file("watch.log")).find(" Configure Sinkwell\n") != std::string::npos; }, 10s))
        << readFile(scratch.file("watch.log")) << readFile(scratch.file("configure.log"));
    EXPECT_TRUE(configure->running()) << readFile(scratch.file("configure.log"));
}

TEST(e2eXwayland, ServerInAWaylandSessionThatIsNotXwaylandIsLocked) {
    e2e::XvfbServer server;
    ASSERT_TRUE(server.started());
    e2e::TestClient client(server.name());
    testing_support::TemporaryDirectory scratch;
    e2e::ChildOptions options = e2e::onDisplay(server.name(), scratch, "saver.log");
    options.environment["WAYLAND_DISPLAY"] = "wayland-1";
    e2e::ChildProcess saver({SINKWELL_BINARY, "/s"}, options);
    EXPECT_TRUE(eventually([&] { return client.saverWindow().has_value(); }, 10s)) << readFile(scratch.file("saver.log"));
    EXPECT_TRUE(saver.running());
}

}  // namespace
