// `cmake --install` into a prefix of the test's own: the layout a user and a
// package rely on, and a program that runs from there.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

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
          "share/applications/sinkwell.desktop", "share/doc/sinkwell/copyright",
          "lib/systemd/user/sinkwell.service", "share/xscreensaver/config/sinkwell.xml"}) {
        struct stat status {};
        EXPECT_EQ(::stat(prefix.file(file).c_str(), &status), 0) << file << " is not installed";
    }
    // The display hack is the program itself, by a link that works wherever the prefix is.
    std::error_code error;
    EXPECT_EQ(std::filesystem::read_symlink(prefix.file("libexec/xscreensaver/sinkwell"), error), "../../bin/sinkwell")
        << error.message();
    CommandResult hack = runCommand({prefix.file("libexec/xscreensaver/sinkwell"), "--version"});
    EXPECT_EQ(hack.status, 0) << hack.err;
    CommandResult version = runCommand({prefix.file("bin/sinkwell"), "--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("sinkwell ", 0), 0u) << version.out;
}

// The user unit as systemd's own checker reads it: its keys, the idle
// watcher it runs (xss-lock must be on the fixed search path), the target it
// belongs to, and the manual page its documentation link names, from the
// prefix's own manuals.
TEST(Install, TheUserUnitPassesSystemdsVerification) {
    TemporaryDirectory prefix;
    CommandResult install = runCommand({SINKWELL_CMAKE, "--install", SINKWELL_BUILD_DIR, "--prefix", prefix.path()});
    ASSERT_EQ(install.status, 0) << install.out << install.err;
    TemporaryDirectory runtime;
    CommandResult verify =
        runCommand({"/usr/bin/env", "XDG_RUNTIME_DIR=" + runtime.path(), "MANPATH=" + prefix.file("share/man"), "systemd-analyze",
                    "--user", "verify", prefix.file("lib/systemd/user/sinkwell.service")});
    EXPECT_EQ(verify.status, 0) << verify.out << verify.err;
    // The checker passes unknown keys with a warning only.
    EXPECT_EQ(verify.err, "");
    const std::string unit = prefix.read("lib/systemd/user/sinkwell.service");
    EXPECT_NE(unit.find("\nExecStart=xss-lock --transfer-sleep-lock -- sinkwell /s\n"), std::string::npos) << unit;
    EXPECT_NE(unit.find("\nWantedBy=graphical-session.target\n"), std::string::npos) << unit;
}
