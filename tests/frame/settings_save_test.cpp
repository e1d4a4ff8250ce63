// A setting that cannot be written: the user is told in a box, stderr says
// where and why, the dialog stays open, and nothing of the file is lost.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "password/change_password.h"
#include "platform/user/window_manager.h"
#include "tests/support/ordinary_user.h"
#include "tests/support/run_command.h"
#include "tests/support/scenario.h"

using testing_support::asOrdinaryUser;
using testing_support::CommandResult;
using testing_support::note;
using testing_support::Outcome;
using testing_support::runCommand;
using testing_support::runScenario;
using testing_support::Scenario;
using testing_support::TemporaryDirectory;

namespace {

// The comment line and the CRLF line ends are there to be compared after a failed save. Protection
// starts at 0, so that ticking "On" is a real change that has to be written.
const char* const settings = "; the user's own line\r\n[ScreenSaver.Sinkwell]\r\nPWProtected=0\r\n";

// From the configure dialog's OK: on to "On" and tick it, round to OK, press it.
const char* const tickAndOk = "wait 200\nkey Shift+Tab\nkey Space\nkey Tab\nkey Return\nwait 100\n";
// Tick "On", then "Set Password...", which comes before it; a first password
// twice, OK.
const char* const setPassword =
    "wait 200\nkey Shift+Tab\nkey Space\nkey Shift+Tab\nkey Space\nwait 100\n"
    "type pw\nkey Tab\ntype pw\nkey Return\nwait 100\n";
// Dismiss the box, then cancel what is open, dialog by dialog.
const char* const dismissAndCancel = "key Return\nwait 100\nkey Escape\nwait 100\nkey Escape\nwait 100\nkey Escape\n";
// Dismiss the box, press OK again, then cancel the configure dialog if it is still open.
const char* const dismissAndRetry = "key Return\nwait 100\nkey Return\nwait 100\nkey Escape\n";

std::string activeCaption() {
    // Needs an active window, so call it only from steps timed to fall while a dialog or a box is
    // up.
    return platform::WindowManager::instance().find(platform::WindowHandle{GetActiveWindow()})->text;
}

struct Write {
    const char* what;
    const char* upToTheBox;  // script, from a file with protection off
    const char* dialogLeftOpen;
    const char* dialogBox;  // its DialogBox line, but for the result
    const char* written;    // what the file holds once the value is written
};
// The password's text begins with a line break so that it matches a key at the start of a line.
// Neither text occurs in the settings above, so finding one afterwards means that the write went
// through.
const Write writes[] = {
    {"the password", setPassword, "Change Password", "DialogBox(0x0A11, #2000, 0x0100, proc) -> ", "\r\nPassword="},
    {"the flag", tickAndOk, "Configure Sinkwell", "DialogBox(0x0A11, #2003, 0x0000, proc) -> ", "PWProtected=1"},
};

}  // namespace

TEST(SettingsSave, AFailedWriteIsShownAndTheDialogStaysOpenToTryAgainOrCancel) {
    for (const Write& w : writes) {
        for (bool retry : {false, true}) {
            SCOPED_TRACE(std::string(w.what) + (retry ? ", OK again" : ", cancelled"));
            TemporaryDirectory dir;
            dir.write("control.ini", settings);
            Scenario scenario;
            scenario.commandLine = "/c";
            scenario.session.settingsDirectory = dir.path();
            scenario.headless.timeLimit = 20000;
            // The first write fails; a second one goes through.
            scenario.faults = {{"WritePrivateProfileString", 1}};
            scenario.script = std::string(w.upToTheBox) + (retry ? dismissAndRetry : dismissAndCancel);
            // This compares the pointers and not the texts, which works because the table holds
            // this very constant.
            const bool password = w.upToTheBox == setPassword;
            // The time is the middle of the script's wait after the Return that brings up the box.
            // For the password that Return comes at 200 + 100 = 300 and the wait ends at 400, so
            // 350; for the flag it comes at 200, so 250. Change the waits in the scripts and these
            // numbers together.
            const uint64_t boxUp = password ? 350 : 250;
            scenario.steps.emplace_back(boxUp, [] { note(activeCaption()); });
            // 100 ms later the box has been dismissed and the next key has not come yet, so the
            // active window is the dialog that was left open. For the password it also shows that
            // the typed text outlived the failure.
            scenario.steps.emplace_back(boxUp + 100, [password] {
                char typed[8] = "";
                if (password) GetDlgItemText(GetActiveWindow(), ID_NEW_EDIT, typed, sizeof typed);
                note(activeCaption() + (password ? ", still holding " + std::string(typed) : ""));
            });
            Outcome outcome = runScenario(scenario);
            EXPECT_EQ(outcome.status, 1);
            const std::string left = std::string(w.dialogLeftOpen) + (password ? ", still holding pw" : "");
            EXPECT_EQ(outcome.notes, (std::vector<std::string>{"Sinkwell", left}));
            const std::vector<std::string> boxes = outcome.calls("MessageBox");
            // One box in both variants: with a retry the second write succeeds and says nothing.
            // The check ends the test because boxes[0] is read next.
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_NE(boxes[0].find("\"The settings could not be saved: the settings file control.ini could not be "
                                    "written.\\n\\nCheck that you may write to its folder, and then try again.\", "
                                    "\"Sinkwell\", 0x0010"),
                      std::string::npos)
                << boxes[0];
            // The dialog's result follows the last thing done in it: 1 when OK was pressed again
            // and the write went through, 0 when it was cancelled.
            EXPECT_TRUE(outcome.hasCall(w.dialogBox + std::string(retry ? "1" : "0")));
            EXPECT_EQ(dir.read("control.ini").find(w.written) != std::string::npos, retry) << dir.read("control.ini");
        }
    }
}

TEST(SettingsSave, AsAPlainUserAnUnwritableFolderOrFileKeepsWhatItHolds) {
    // A read-only file in a writable folder is a case of its own, because a save that put a new
    // file in its place would succeed there. The folder under a plain file fails for another
    // reason: its parent is no directory.
    enum class Place { ReadOnlyFolderAndFile, ReadOnlyFile, FolderUnderAPlainFile };
    struct Case {
        const char* name;
        Place place;
        const char* reason;
    };
    const Case cases[] = {
        {"a read-only folder and file", Place::ReadOnlyFolderAndFile, "/settings may not be written"},
        {"a read-only file", Place::ReadOnlyFile, "the file is read-only"},
        {"a folder that cannot be made", Place::FolderUnderAPlainFile, "cannot make the folder"},
    };
    for (const Write& w : writes) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(w.what) + ", " + c.name);
            TemporaryDirectory dir;
            std::string folder = dir.file("settings");
            if (c.place == Place::FolderUnderAPlainFile) {
                dir.write("settings", "a plain file where the folder's parent should be\n");
                folder += "/sinkwell";
            } else {
                ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
                std::FILE* out = std::fopen((folder + "/control.ini").c_str(), "w");
                ASSERT_NE(out, nullptr);
                std::fputs(settings, out);
                std::fclose(out);
            }
            // The saver runs as a separate process under another user here, so its keys come from
            // a file and not from a Scenario.
            dir.write("run.script", std::string(w.upToTheBox) + dismissAndCancel);
            // The permissions are taken away once the tree is the ordinary user's.
            std::vector<std::string> argv =
                asOrdinaryUser({SINKWELL_BINARY, "--backend=headless", "--settings-dir=" + folder,
                                "--script=" + dir.file("run.script"), "--time-limit=20000", "--trace", "/c"},
                               dir);
            if (c.place != Place::FolderUnderAPlainFile) {
                // Mode 0400 leaves the file readable, so the dialog can still load the settings.
                // Mode 0500 lets the folder be entered and listed, but nothing can be created or
                // replaced in it.
                ASSERT_EQ(chmod((folder + "/control.ini").c_str(), 0400), 0);
                const mode_t folderMode = c.place == Place::ReadOnlyFolderAndFile ? 0500 : 0700;
                ASSERT_EQ(chmod(folder.c_str(), folderMode), 0);
            }
            CommandResult run = runCommand(argv);
            EXPECT_EQ(run.status, 1) << run.err;
            EXPECT_NE(run.err.find("MessageBox(0x0"), std::string::npos) << "no box";
            EXPECT_NE(run.err.find("The settings could not be saved"), std::string::npos);
            // The box names only control.ini; the line on stderr gives the full path, and the
            // reason follows it.
            EXPECT_NE(run.err.find("sinkwell: the settings could not be saved to " + folder + "/control.ini: "),
                      std::string::npos)
                << run.err;
            EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
            EXPECT_NE(run.err.find(w.dialogBox + std::string("0")), std::string::npos)
                << "the dialog did not stay open to be cancelled";
            if (c.place == Place::FolderUnderAPlainFile) {
                EXPECT_EQ(dir.read("settings"), "a plain file where the folder's parent should be\n");
            } else {
                // Removing a file needs write permission on its folder, so the folder gets it back
                // before the temporary directory goes.
                chmod(folder.c_str(), 0700);
                EXPECT_EQ(dir.read("settings/control.ini"), settings);
                struct stat status {};
                ASSERT_EQ(stat((folder + "/control.ini").c_str(), &status), 0);
                // The content alone would not show a file replaced by an equal one. The unchanged
                // mode 0400 speaks against that, as a new file would normally be writable by its
                // owner.
                EXPECT_EQ(status.st_mode & 0777, 0400u);
            }
        }
    }
}
