// One saver per user: the lock file and what it refuses to lock.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "child_process.h"
#include "tests/support/run_command.h"
#include "platform/x11/instance_lock.h"

namespace {

using platform::x11::InstanceLock;

TEST(e2eInstanceLock, IsHeldUntilItsHolderGoes) {
    testing_support::TemporaryDirectory scratch;
    const std::string path = scratch.file("sinkwell.lock");
    {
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
    InstanceLock third(path);
    EXPECT_TRUE(third.held());
}

TEST(e2eInstanceLock, RefusesWhatIsNoPlainFile) {
    testing_support::TemporaryDirectory scratch;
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

TEST(e2eInstanceLock, LivesInTheRuntimeDirectoryWhenThereIsOne) {
    testing_support::TemporaryDirectory scratch;
    const char* saved = getenv("XDG_RUNTIME_DIR");
    const std::string previous = saved != nullptr ? saved : "";
    setenv("XDG_RUNTIME_DIR", scratch.path().c_str(), 1);
    EXPECT_EQ(InstanceLock::defaultPath(), scratch.file("sinkwell.lock"));
    setenv("XDG_RUNTIME_DIR", scratch.file("missing").c_str(), 1);
    EXPECT_EQ(InstanceLock::defaultPath(), "/tmp/sinkwell-" + std::to_string(getuid()) + ".lock");
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(InstanceLock::defaultPath(), "/tmp/sinkwell-" + std::to_string(getuid()) + ".lock");
    if (saved != nullptr) setenv("XDG_RUNTIME_DIR", previous.c_str(), 1);
}

}  // namespace
