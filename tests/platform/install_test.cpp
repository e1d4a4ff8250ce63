// `cmake --install` into a prefix of the test's own: the layout a user and a
// package rely on, and a program that runs from there.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/run_command.h"

using testing_support::CommandResult;
using testing_support::runCommand;
using testing_support::TemporaryDirectory;

TEST(Install, PutsTheProgramItsDataTheManualTheDesktopEntryAndTheLicenceUnderAnyPrefix) {
    TemporaryDirectory prefix;
    CommandResult install = runCommand({SINKWELL_CMAKE, "--install", SINKWELL_BUILD_DIR, "--prefix", prefix.path()});
    ASSERT_EQ(install.status, 0) << install.out << install.err;
    for (const char* file :
         {"bin/sinkwell", "share/sinkwell/sink.script", "share/sinkwell/control.hlp", "share/man/man1/sinkwell.1.gz",
          "share/applications/sinkwell.desktop", "share/doc/sinkwell/copyright"}) {
        struct stat status {};
        EXPECT_EQ(::stat(prefix.file(file).c_str(), &status), 0) << file << " is not installed";
    }
    CommandResult version = runCommand({prefix.file("bin/sinkwell"), "--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("sinkwell ", 0), 0u) << version.out;
}
