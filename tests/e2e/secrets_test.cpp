// The typed password stays inside the saver: another process of the same
// user cannot read the saver's memory, and a crash writes no core file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "child_process.h"
#include "password/scrambler.h"
#include "tests/support/ordinary_user.h"
#include "tests/support/run_command.h"
#include "x_test_display.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

const std::string marker = "Marker4711";

// In a process of the saver's user: 0 when `pid`'s memory cannot be read,
// 1 when the marker was found in it, 2 when some of it could be read.
int readAs(uid_t user, pid_t pid) {
    const pid_t reader = fork();
    if (reader == 0) {
        if (geteuid() == 0 && (setgid(user) != 0 || setuid(user) != 0)) _exit(3);
        char probe[16];
        iovec local{probe, sizeof probe};
        std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
        const int memory = open(("/proc/" + std::to_string(pid) + "/mem").c_str(), O_RDONLY);
        if (memory < 0 && !maps) _exit(0);
        bool someRead = false;
        for (std::string line; std::getline(maps, line);) {
            unsigned long begin = 0, end = 0;
            char permissions[5] = "";
            if (std::sscanf(line.c_str(), "%lx-%lx %4s", &begin, &end, permissions) != 3 || permissions[0] != 'r') {
                continue;
            }
            iovec remote{reinterpret_cast<void*>(begin), sizeof probe};
            if (process_vm_readv(pid, &local, 1, &remote, 1, 0) > 0) someRead = true;
            std::string region(end - begin, '\0');
            if (memory >= 0 && pread(memory, region.data(), region.size(), static_cast<off_t>(begin)) > 0) {
                someRead = true;
                if (region.find(marker) != std::string::npos) _exit(1);
            }
        }
        _exit(someRead ? 2 : 0);
    }
    int status = 0;
    waitpid(reader, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The kilobytes of `pid`'s memory locked out of swap; -1 when unknown.
long lockedKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmLck:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

TEST(e2eSecrets, NoOtherProcessReadsTheTypedPasswordAndACrashLeavesNoCore) {
    XvfbServer server;
    ASSERT_TRUE(server.started());
    TestClient client(server.name());
    testing_support::TemporaryDirectory scratch;
    ASSERT_EQ(mkdir(scratch.file("settings").c_str(), 0700), 0);
    char stored[16];
    std::snprintf(stored, sizeof stored, "%s", marker.c_str());
    ScramblePassword(stored);
    std::ofstream(scratch.file("settings/control.ini"))
        << "[ScreenSaver]\r\nPassword=" << stored << "\r\n[ScreenSaver.Sinkwell]\r\nPWProtected=1\r\n";

    // Run as an ordinary user: root may read any process.
    const std::vector<std::string> command = testing_support::asOrdinaryUser(
        {SINKWELL_BINARY, "--settings-dir=" + scratch.file("settings"), "/s"}, scratch);
    const uid_t user = testing_support::ordinaryUser();
    // Core files would land in the saver's working directory, with no limit
    // of the test's own to stop them.
    const rlimit anyCore{RLIM_INFINITY, RLIM_INFINITY};
    ASSERT_EQ(setrlimit(RLIMIT_CORE, &anyCore), 0);
    ASSERT_EQ(chdir(scratch.path().c_str()), 0);
    ChildOptions options = onDisplay(server.name(), scratch, "saver.log");
    options.environment["ASAN_OPTIONS"] = "handle_abort=0:disable_coredump=0";
    ChildProcess saver(command, options);
    ASSERT_TRUE(eventually([&] { return client.saverWindow().has_value(); }, 5s))
        << readFile(scratch.file("saver.log"));

    // The control: a dumpable process of the same user that holds the
    // marker is read, so a refusal below is the saver's own doing.
    ChildProcess plain(testing_support::asOrdinaryUser({"/bin/sh", "-c", "sleep 60; : " + marker}, scratch));
    EXPECT_TRUE(eventually([&] { return readAs(user, plain.pid()) == 1; }, 5s))
        << "a process of the same user cannot be read at all here, so the test shows nothing";

    const std::string xdotool = findProgram("xdotool");
    ASSERT_FALSE(xdotool.empty());
    ChildOptions onDisplay;
    onDisplay.environment["DISPLAY"] = server.name();
    runToEnd({xdotool, "key", "space"}, onDisplay, 5s);
    std::this_thread::sleep_for(500ms);
    runToEnd({xdotool, "type", "--delay", "10", marker}, onDisplay, 5s);

    const std::optional<pid_t> child = childOf(saver.pid());
    ASSERT_TRUE(child.has_value()) << readFile(scratch.file("saver.log"));
    // The stack that the keys pass through is kept out of swap in both
    // processes: the child, a copy of the guardian, locks it again, since a
    // copy inherits no lock. Where the limit allows it.
    rlimit lockable{};
    if (getrlimit(RLIMIT_MEMLOCK, &lockable) == 0 && lockable.rlim_cur >= 1024 * 1024) {
        EXPECT_GE(lockedKilobytes(saver.pid()), 256) << "the guardian's stack is not locked";
        EXPECT_GE(lockedKilobytes(*child), 256) << "the saver's stack is not locked";
    }
    // The typed password has arrived when root, who may read any process,
    // finds it; a test that is not root can only give it time.
    if (geteuid() == 0) {
        ASSERT_TRUE(eventually([&] { return readAs(0, *child) == 1; }, 5s))
            << "the typed password never reached the saver's dialog";
    } else {
        std::this_thread::sleep_for(300ms);
    }
    EXPECT_EQ(readAs(user, *child), 0) << "the saver's memory can be read";
    EXPECT_EQ(readAs(user, saver.pid()), 0) << "the guardian's memory can be read";

    ASSERT_EQ(kill(*child, SIGABRT), 0);
    // The guardian says so once it has reaped the child, and so once a core
    // file, were one written, would be complete.
    ASSERT_TRUE(eventually([&] { return readFile(scratch.file("saver.log")).find("was ended by signal") != std::string::npos; },
                           5s))
        << readFile(scratch.file("saver.log"));
    for (const auto& entry : std::filesystem::directory_iterator(scratch.path())) {
        EXPECT_NE(entry.path().filename().string().rfind("core", 0), 0u) << "a core file: " << entry.path();
    }
    EXPECT_TRUE(saver.running()) << readFile(scratch.file("saver.log"));
}

}  // namespace
}  // namespace e2e
