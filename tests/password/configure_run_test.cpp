// The whole journey through the executable on the headless backend, with the
// keyboard alone: configure mode turns protection on and sets a password,
// the saver then ends only with it; later runs change it and clear it. After
// each configure run the bytes of control.ini are checked.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/run_command.h"
#include "tests/support/stored_password.h"

using testing_support::CommandResult;
using testing_support::runCommand;
using testing_support::storedFormOf;
using testing_support::TemporaryDirectory;

namespace {

CommandResult run(const TemporaryDirectory& dir, const std::string& script, const std::string& words) {
    dir.write("run.script", script);
    return runCommand({SINKWELL_BINARY, "--backend=headless", "--settings-dir=" + dir.path(),
                       "--script=" + dir.file("run.script"), "--time-limit=30000", words});
}

// The file as the two dialogs leave it: the password written first, by the
// change-password dialog, then the flag, by the configure dialog's OK.
std::string settingsWith(const std::string& storedPassword) {
    return "[ScreenSaver]\r\nPassword=" + storedPassword + "\r\n\r\n[ScreenSaver.Sinkwell]\r\nPWProtected=1\r\n";
}

unsigned fileMode(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// Wakes the saver and types `password`; a wrong one brings up the box, which
// Return dismisses, and the saver goes on.
std::string wakeAndType(const std::string& password) {
    return "wait 1000\nkey Space\nwait 500\ntype " + password + "\nkey Return\nwait 500\n";
}

// In the configure dialog the focus starts on OK; the tab order is OK,
// Cancel, "Set Password...", "On". Back from the change-password dialog the
// focus is on "Set Password...", two tabs before OK.
const char* const tickOnAndOpenSetPassword = "wait 300\nkey Shift+Tab\nkey Space\nkey Shift+Tab\nkey Space\nwait 200\n";
const char* const openSetPassword = "wait 300\nkey Shift+Tab\nkey Shift+Tab\nkey Space\nwait 200\n";
const char* const pressOK = "wait 200\nkey Tab\nkey Tab\nkey Return\n";

}  // namespace

TEST(ConfigureRun, SetChangeAndClearThePasswordThenTheSaverAsksForIt) {
    TemporaryDirectory dir;
    const std::string ini = dir.file("control.ini");

    // A first password, typed and retyped in different letter case.
    CommandResult set = run(dir,
                            std::string(tickOnAndOpenSetPassword) +
                                "type Tide Pool\nkey Tab\ntype tide pool\n"
                                "key Return\n" +
                                pressOK,
                            "/c");
    ASSERT_EQ(set.status, 1) << set.err;
    EXPECT_EQ(dir.read("control.ini"), settingsWith(storedFormOf("TIDE POOL")));
    EXPECT_EQ(fileMode(ini), 0600u);

    // The saver ends only with that password, here typed in another case.
    CommandResult wrong = run(dir, wakeAndType("tide poo") + "key Return\n" + wakeAndType("Tide pool"), "/s");
    EXPECT_EQ(wrong.status, 0) << wrong.err;
    CommandResult onlyWrong = run(dir, wakeAndType("sea glass") + "key Return\n", "/s");
    EXPECT_EQ(onlyWrong.status, 124) << "still running: " << onlyWrong.err;

    // A change: the old password, then the new one twice.
    CommandResult change = run(dir,
                               std::string(openSetPassword) +
                                   "type TIDE POOL\nkey Tab\ntype Sea Glass\nkey Tab\n"
                                   "type sea glass\nkey Return\n" +
                                   pressOK,
                               "-C");
    ASSERT_EQ(change.status, 1) << change.err;
    EXPECT_EQ(dir.read("control.ini"), settingsWith(storedFormOf("SEA GLASS")));
    EXPECT_EQ(fileMode(ini), 0600u);
    EXPECT_EQ(run(dir, wakeAndType("tide pool") + "key Return\n", "/s").status, 124) << "the old one is gone";
    EXPECT_EQ(run(dir, wakeAndType("SEA glass"), "/s").status, 0);

    // Cleared: the old password and two empty new ones. Protection stays on,
    // and an empty password then lets the saver end.
    CommandResult clear = run(dir, std::string(openSetPassword) + "type sea glass\nkey Return\n" + pressOK, "c");
    ASSERT_EQ(clear.status, 1) << clear.err;
    EXPECT_EQ(dir.read("control.ini"), settingsWith(""));
    EXPECT_EQ(fileMode(ini), 0600u);
    EXPECT_EQ(run(dir, wakeAndType(""), "/s").status, 0);
}
