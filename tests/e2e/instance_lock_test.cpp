// One saver per user: the lock file and what it refuses to lock.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <optional>

#include "child_process.h"
#include "platform/lock/instance_lock.h"
#include "tests/support/run_command.h"
#include "x_test_display.h"

namespace {

using platform::lock::InstanceLock;

TEST(e2eInstanceLock, IsHeldUntilItsHolderGoes) {
    testing_support::TemporaryDirectory scratch;
    const std::string path = scratch.file("sinkwell.lock");
    {
        // Both locks are made in one process, so the second must be refused even there, not only
        // when another process holds the file.
        InstanceLock first(path);
        EXPECT_TRUE(first.held());
        EXPECT_FALSE(first.heldElsewhere());
        InstanceLock second(path);
        EXPECT_FALSE(second.held());
        EXPECT_TRUE(second.heldElsewhere());
        struct stat file {};
        ASSERT_EQ(stat(path.c_str(), &file), 0);
        EXPECT_EQ(file.st_mode & 0777, 0600u);
    }
    // The block has ended, destroying second and then first, so the path must be free to lock
    // again, whether or not the file is still there.
    InstanceLock third(path);
    EXPECT_TRUE(third.held());
}

TEST(e2eInstanceLock, RefusesWhatIsNoPlainFile) {
    testing_support::TemporaryDirectory scratch;
    // The temporary stream creates an empty regular file, so the link has a valid target and is
    // refused for being a link, not for dangling.
    std::ofstream(scratch.file("target")) << "";
    ASSERT_EQ(symlink(scratch.file("target").c_str(), scratch.file("link").c_str()), 0);
    ASSERT_EQ(mkdir(scratch.file("directory").c_str(), 0700), 0);
    for (const char* name : {"link", "directory"}) {
        InstanceLock lock(scratch.file(name));
        // Not locked, and no other saver claimed: the saver runs regardless.
        EXPECT_FALSE(lock.held()) << name;
        EXPECT_FALSE(lock.heldElsewhere()) << name;
    }
}

// Sets an environment variable for the life of the object.
class ScopedVariable {
  public:
    // Keeps the pointer to the name, not a copy, so the name must outlive the object; the tests
    // pass literals. An empty optional unsets the variable.
    ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
        // Copied into a string before the change, since setenv or unsetenv may invalidate what
        // getenv returned.
        if (const char* saved = getenv(name)) saved_ = saved;
        value ? setenv(name, value->c_str(), 1) : unsetenv(name);
    }
    // A variable that was unset before is unset again, not left set but empty.
    ~ScopedVariable() { saved_ ? setenv(name_, saved_->c_str(), 1) : unsetenv(name_); }

  private:
    const char* name_;
    std::optional<std::string> saved_;
};

TEST(e2eInstanceLock, IsNamedAfterTheDisplayInTheRuntimeDirectory) {
    testing_support::TemporaryDirectory scratch;
    ScopedVariable runtime("XDG_RUNTIME_DIR", scratch.path());
    ScopedVariable display("DISPLAY", ":7.1");
    EXPECT_EQ(InstanceLock::defaultPath(), scratch.file("sinkwell-display-7.lock"));
}

TEST(e2eInstanceLock, TellsDisplaysApart) {
    // The screen number after the dot is dropped, so :0 and :0.0 share one key. A local host name
    // goes too, while another host stays in the key, with the colon and slashes turned into
    // underscores: a/b:4 becomes a_b_4.
    const std::pair<const char*, const char*> cases[] = {
        {":0", "0"}, {":0.0", "0"},        {"unix:0", "0"},    {"localhost/unix:0.2", "0"},
        {":1", "1"}, {"host:3", "host_3"}, {"a/b:4", "a_b_4"}, {"localhost:5", "5"},
        {"", "_"},
    };
    for (const auto& [name, key] : cases) EXPECT_EQ(InstanceLock::displayKey(name), key) << name;
}

TEST(e2eInstanceLock, WithoutARuntimeDirectoryLivesInAFolderOfTheUsersOwn) {
    ScopedVariable runtime("XDG_RUNTIME_DIR", std::nullopt);
    ScopedVariable display("DISPLAY", ":9");
    const std::string folder = "/tmp/sinkwell-" + std::to_string(getuid());
    EXPECT_EQ(InstanceLock::defaultPath(), folder + "/sinkwell-display-9.lock");
    struct stat status {};
    // Only defaultPath has been called by now, so the folder must exist once it returns. lstat
    // looks at the path itself, so a symbolic link to a directory would fail the next check.
    ASSERT_EQ(lstat(folder.c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_EQ(status.st_mode & 0777, 0700u);
}

TEST(e2eInstanceLock, SaversOnTwoDisplaysOfOneUserBothLock) {
    using namespace std::chrono_literals;
    e2e::XvfbServer first, second;
    ASSERT_TRUE(first.started() && second.started());
    testing_support::TemporaryDirectory scratch;
    std::vector<std::unique_ptr<e2e::ChildProcess>> savers;
    for (const e2e::XvfbServer* server : {&first, &second}) {
        // One user's runtime folder, shared by both.
        const std::string log = "saver" + std::to_string(savers.size()) + ".log";
        savers.push_back(std::make_unique<e2e::ChildProcess>(
            std::vector<std::string>{SINKWELL_BINARY, "--settings-dir=" + scratch.path(), "/s"},
            e2e::onDisplay(server->name(), scratch, log)));
    }
    // Waits for a window from each saver, so that neither running() below nor the third saver
    // comes before both are up.
    for (const e2e::XvfbServer* server : {&first, &second}) {
        e2e::TestClient client(server->name());
        EXPECT_TRUE(e2e::eventually([&] { return client.saverWindow().has_value(); }, 5s)) << server->name();
    }
    for (auto& saver : savers) EXPECT_TRUE(saver->running());

    // A second saver on the first display ends at once, saying why.
    EXPECT_EQ(e2e::runToEnd({SINKWELL_BINARY, "--settings-dir=" + scratch.path(), "/s"},
                            e2e::onDisplay(first.name(), scratch, "third.log"), 5s),
              0);
    // Exit code 0 alone would not tell a refusal from a normal end, so the message is looked for
    // too.
    EXPECT_NE(e2e::readFile(scratch.file("third.log")).find("another saver runs on this display already"),
              std::string::npos)
        << e2e::readFile(scratch.file("third.log"));
}

}  // namespace
