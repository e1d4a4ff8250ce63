// The change-password dialog, opened from the configure dialog's "Set
// Password..." and driven with the keyboard on the headless backend.
#include <gtest/gtest.h>

#include "password/change_password.h"
#include "tests/support/run_command.h"
#include "tests/support/scenario.h"
#include "tests/support/stored_password.h"

using testing_support::note;
using testing_support::Outcome;
using testing_support::runScenario;
using testing_support::Scenario;
using testing_support::storedFormOf;
using testing_support::TemporaryDirectory;

namespace {

// From the configure dialog's OK, two tabs reach "Set Password...".
const char* const openChangePassword = "wait 200\nkey Tab\nkey Tab\nkey Space\nwait 100\n";

// Protection on, and a stored password when given.
Scenario withPassword(const TemporaryDirectory& dir, const char* password) {
    std::string ini = "[ScreenSaver.Sinkwell]\r\nPWProtected=1\r\n";
    // The flag is in the saver's own section, but the password is in the shared one. Without a
    // password the key is left out altogether, and the dialog then opens in first-password mode,
    // with the old field disabled.
    if (password != nullptr) ini += "[ScreenSaver]\r\nPassword=" + storedFormOf(password) + "\r\n";
    dir.write("control.ini", ini);
    Scenario scenario;
    scenario.commandLine = "/c";
    scenario.session.settingsDirectory = dir.path();
    // The help file the program ships.
    scenario.session.dataDirectories = {SINKWELL_SOURCE_DIR "/resources"};
    scenario.headless.timeLimit = 20000;
    return scenario;
}

std::string enabled(INT id) {
    // Asks the active window, so the change-password dialog must be in front when the step runs;
    // with a box up the ids would be looked for in the box.
    return std::to_string(IsWindowEnabled(GetDlgItem(GetActiveWindow(), id)));
}

// Edit and label of each field, OK, the default button and the focus.
void noteControls() {
    HWND dialog = GetActiveWindow();
    // In each pair of digits the first is the edit and the second its label, so "old 00" means
    // both are disabled. DM_GETDEFID puts the button's id in the low word and a marker in the high
    // word, hence LOWORD: 1 is OK and 2 is Cancel.
    note("old " + enabled(ID_OLD_EDIT) + enabled(ID_OLD_LABEL) + ", new " + enabled(ID_NEW_EDIT) +
         enabled(ID_NEW_LABEL) + ", retype " + enabled(ID_RETYPE_EDIT) + enabled(ID_RETYPE_LABEL) + ", ok " +
         enabled(IDOK) + ", default " + std::to_string(LOWORD(SendMessage(dialog, DM_GETDEFID, 0, 0))) + ", focus " +
         std::to_string(GetWindowWord(GetFocus(), GWW_ID)));
}

void noteTextLengths() {
    // 32 bytes are more than the 20 characters an edit takes, so a text beyond the limit would
    // show in the count and not be cut off here.
    char text[32];
    HWND dialog = GetActiveWindow();
    std::string lengths = "lengths";
    for (INT id : {ID_OLD_EDIT, ID_NEW_EDIT, ID_RETYPE_EDIT}) {
        lengths += " " + std::to_string(GetDlgItemText(dialog, id, text, sizeof text));
    }
    note(lengths + ", focus " + std::to_string(GetWindowWord(GetFocus(), GWW_ID)));
}

// Script lines each followed by a note of the controls, 100 ms apart from 300.
void scriptWithNotes(Scenario& scenario, const std::vector<std::string>& lines, void (*what)() = noteControls) {
    // This replaces the scenario's script, so whatever closes the dialogs has to be appended after
    // the call.
    scenario.script = openChangePassword;
    uint64_t at = 200;
    // The first note shows the dialog as it opens: it is opened at 200 ms and noted at 250. The
    // first line then runs at 300 and is noted at 350, the second at 400 and 450. So n lines give
    // n + 1 notes.
    scenario.steps.emplace_back(at + 50, what);
    for (const std::string& line : lines) {
        at += 100;
        scenario.script += line + "\nwait 100\n";
        scenario.steps.emplace_back(at + 50, what);
    }
}

size_t messageBoxes(const Outcome& outcome, const std::string& text) {
    size_t shown = 0;
    // The comparison adds 1 for a line that contains the text, so a caller can give a part of the
    // message or the whole call with its result.
    for (const std::string& line : outcome.calls("MessageBox")) shown += line.find(text) != std::string::npos;
    return shown;
}

}  // namespace

TEST(ChangePassword, FirstPasswordModeOKAndTheDefaultFollowOnlyTheNewPassword) {
    TemporaryDirectory dir;
    Scenario scenario = withPassword(dir, nullptr);
    // The third line goes back to the new password and empties it, which disables OK again
    // although the retype field still holds "b". The "c" typed last does not bring OK back.
    scriptWithNotes(scenario, {"type a", "key Tab\ntype b", "key Shift+Tab\nkey BackSpace", "key Tab\ntype c"});
    // The first Escape cancels the change-password dialog, the second the configure dialog beneath
    // it.
    scenario.script += "key Escape\nwait 100\nkey Escape\n";
    Outcome outcome = runScenario(scenario);
    const std::vector<std::string> expected = {
        "old 00, new 11, retype 11, ok 0, default 2, focus 105",
        "old 00, new 11, retype 11, ok 1, default 1, focus 105",
        "old 00, new 11, retype 11, ok 1, default 1, focus 106",  // the retype edit changes nothing
        "old 00, new 11, retype 11, ok 0, default 2, focus 105",
        "old 00, new 11, retype 11, ok 0, default 2, focus 106",
    };
    EXPECT_EQ(outcome.notes, expected);
}

TEST(ChangePassword, ChangeModeOpensTheNewFieldsWhileTheOldOneHoldsText) {
    TemporaryDirectory dir;
    Scenario scenario = withPassword(dir, "old");
    // Emptying the old field closes the new ones again. In the last line the Tab reaches the new
    // field, 105, because the text typed before it has already enabled that field. OK stays usable
    // throughout, unlike in first-password mode.
    scriptWithNotes(scenario, {"type x", "key BackSpace", "type yz\nkey Tab\ntype n"});
    scenario.script += "key Escape\nwait 100\nkey Escape\n";
    Outcome outcome = runScenario(scenario);
    const std::vector<std::string> expected = {
        "old 11, new 00, retype 00, ok 1, default 1, focus 104",
        "old 11, new 11, retype 11, ok 1, default 1, focus 104",
        "old 11, new 00, retype 00, ok 1, default 1, focus 104",
        "old 11, new 11, retype 11, ok 1, default 1, focus 105",
    };
    EXPECT_EQ(outcome.notes, expected);
}

TEST(ChangePassword, EnterPressesCancelUntilTheFirstNewPasswordHoldsText) {
    TemporaryDirectory dir;
    Scenario scenario = withPassword(dir, nullptr);
    // The Tab moves past the new password, so the "x" lands in the retype field. Cancel is still
    // the default button then, and Return ends the dialog with 0 and without a message.
    scenario.script = std::string(openChangePassword) + "key Tab\ntype x\nkey Return\nwait 100\nkey Escape\n";
    Outcome outcome = runScenario(scenario);
    EXPECT_TRUE(outcome.hasCall("DialogBox(0x0A11, #2000, 0x0100, proc) -> 0"));
    EXPECT_TRUE(outcome.calls("MessageBox").empty());
    EXPECT_EQ(dir.read("control.ini").find("Password="), std::string::npos);
}

TEST(ChangePassword, EachEditTakesTwentyCharacters) {
    TemporaryDirectory dir;
    Scenario scenario = withPassword(dir, "old");
    // The text has 25 letters, of which each edit keeps 20. All three fields are filled in one
    // script line, which leaves two notes: one before the typing and one after it.
    scriptWithNotes(scenario,
                    {"type abcdefghijklmnopqrstuvwxy\nkey Tab\ntype abcdefghijklmnopqrstuvwxy\nkey Tab\n"
                     "type abcdefghijklmnopqrstuvwxy"},
                    noteTextLengths);
    scenario.script += "key Escape\nwait 100\nkey Escape\n";
    EXPECT_EQ(runScenario(scenario).notes,
              (std::vector<std::string>{"lengths 0 0 0, focus 104", "lengths 20 20 20, focus 106"}));
}

TEST(ChangePassword, AWrongOldPasswordEmptiesAllThreeAndShowsOnlyItsMessage) {
    // A wrong old password with new texts that differ too; and an empty old
    // password, with which OK is still usable and the new fields never open.
    for (const char* typing : {"type wrong\nkey Tab\ntype aa\nkey Tab\ntype bb\nkey Return", "key Return"}) {
        TemporaryDirectory dir;
        Scenario scenario = withPassword(dir, "old");
        // Return brings up the box at 300 ms and the second Return dismisses it at 400. The notes
        // at 450 and 460 therefore see the dialog again and not the box.
        scenario.script = std::string(openChangePassword) + typing + "\nwait 100\nkey Return\nwait 100\n";
        scenario.steps.emplace_back(450, noteTextLengths);
        scenario.steps.emplace_back(460, noteControls);
        scenario.script += "key Escape\nwait 100\nkey Escape\n";
        Outcome outcome = runScenario(scenario);
        // In the first variant the new texts differ as well, so a single box means that the old
        // password is checked first and the rest is then left alone.
        EXPECT_EQ(outcome.calls("MessageBox").size(), 1u) << typing;
        EXPECT_TRUE(
            outcome.hasCall("MessageBox(0x0108, \"The value for Old Password is not correct.\\n\\nCheck your "
                            "screen-saver password, and then try again.\", \"Change Password\", 0x0010) -> 1"))
            << typing;
        EXPECT_EQ(outcome.notes, (std::vector<std::string>{"lengths 0 0 0, focus 104",
                                                           "old 11, new 00, retype 00, ok 1, default 1, focus 104"}))
            << typing;
        EXPECT_NE(dir.read("control.ini").find("Password=" + storedFormOf("old") + "\r\n"), std::string::npos)
            << typing << ": the stored password stays";
    }
}

TEST(ChangePassword, DifferingNewPasswordsEmptyOnlyTheNewFields) {
    struct Case {
        const char* stored;
        const char* typing;
        const char* lengths;
        const char* controls;
    };
    // In change mode the accepted old password stays, three characters long, and keeps the new
    // fields open and OK usable. In first-password mode the emptied new field disables OK and
    // makes Cancel the default.
    const Case cases[] = {
        {"old", "type OLD\nkey Tab\ntype aa\nkey Tab\ntype ab\nkey Return", "lengths 3 0 0, focus 105",
         "old 11, new 11, retype 11, ok 1, default 1, focus 105"},
        {nullptr, "type aa\nkey Tab\ntype ab\nkey Return", "lengths 0 0 0, focus 105",
         "old 00, new 11, retype 11, ok 0, default 2, focus 105"},
    };
    for (const Case& c : cases) {
        TemporaryDirectory dir;
        Scenario scenario = withPassword(dir, c.stored);
        scenario.script = std::string(openChangePassword) + c.typing + "\nwait 100\nkey Return\nwait 100\n";
        scenario.steps.emplace_back(450, noteTextLengths);
        scenario.steps.emplace_back(460, noteControls);
        scenario.script += "key Escape\nwait 100\nkey Escape\n";
        Outcome outcome = runScenario(scenario);
        EXPECT_EQ(messageBoxes(outcome, "The values for New Password and Retype New Password do not match."), 1u);
        EXPECT_EQ(outcome.calls("MessageBox").size(), 1u);
        EXPECT_EQ(outcome.notes, (std::vector<std::string>{c.lengths, c.controls}));
        // The mismatch left the dialog open; the 0 comes from the Escape that follows.
        EXPECT_TRUE(outcome.hasCall("DialogBox(0x0A11, #2000, 0x0100, proc) -> 0"));
    }
}

TEST(ChangePassword, OKStoresTheScrambledNewPasswordAtOnce) {
    struct Case {
        const char* what;
        const char* stored;
        const char* typing;
        std::string written;  // the value under Password
    };
    // Case does not count in any comparison, and the password is stored in capitals: "Secret" and
    // "SECRET" match and are written as SECRET. In the last case both new fields are left empty,
    // which match too, so an empty value replaces the old password.
    const Case cases[] = {
        {"a first password, retyped in another case", nullptr, "type Secret\nkey Tab\ntype SECRET",
         storedFormOf("SECRET")},
        {"a change, the old one typed in another case", "old", "type OLD\nkey Tab\ntype new1\nkey Tab\ntype New1",
         storedFormOf("NEW1")},
        {"a change to nothing", "old", "type old", ""},
    };
    for (const Case& c : cases) {
        TemporaryDirectory dir;
        Scenario scenario = withPassword(dir, c.stored);
        // OK stores the password; then the configure dialog is cancelled.
        scenario.script = std::string(openChangePassword) + c.typing + "\nkey Return\nwait 100\nkey Escape\n";
        Outcome outcome = runScenario(scenario);
        EXPECT_TRUE(outcome.hasCall("DialogBox(0x0A11, #2000, 0x0100, proc) -> 1")) << c.what;
        // The configure dialog is cancelled after the password has been written. That takes
        // nothing back, because the inner dialog writes at its own OK.
        EXPECT_TRUE(outcome.hasCall("DialogBox(0x0A11, #2003, 0x0000, proc) -> 0")) << c.what;
        EXPECT_TRUE(outcome.calls("MessageBox").empty()) << c.what;
        const std::string ini = dir.read("control.ini");
        // The closing line break makes this a match of the whole value, which matters for the
        // empty one: "Password=" alone would also match a password that is still there.
        EXPECT_NE(ini.find("[ScreenSaver]\r\nPassword=" + c.written + "\r\n"), std::string::npos) << c.what << ini;
        EXPECT_NE(ini.find("PWProtected=1\r\n"), std::string::npos) << c.what << ": the cancel changed nothing";
        EXPECT_EQ(outcome.calls("WritePrivateProfileString").size(), 1u) << c.what;
    }
}

TEST(ChangePassword, AnEmptyPasswordStoredOpensTheNextTimeInFirstPasswordMode) {
    TemporaryDirectory dir;
    Scenario scenario = withPassword(dir, "old");
    // After OK the focus is back on "Set Password...", so the Space at 400 ms opens the dialog a
    // second time and the note at 450 shows how it opens.
    scenario.script = std::string(openChangePassword) + "type old\nkey Return\nwait 100\nkey Space\nwait 100\n";
    scenario.steps.emplace_back(450, noteControls);
    scenario.script += "key Escape\nwait 100\nkey Escape\n";
    Outcome outcome = runScenario(scenario);
    EXPECT_EQ(outcome.notes, std::vector<std::string>{"old 00, new 11, retype 11, ok 0, default 2, focus 105"});
    size_t opened = 0;
    // rfind from position 0 tests for a prefix. It picks the openings of dialog 2000 and leaves
    // out the configure dialog's line.
    for (const std::string& line : outcome.calls("DialogBox")) opened += line.rfind("DialogBox(0x0A11, #2000", 0) == 0;
    EXPECT_EQ(opened, 2u);
}

TEST(ChangePassword, F1FromEveryControlRequestsHelp) {
    TemporaryDirectory dir;
    Scenario scenario = withPassword(dir, "old");
    // With 0 every help request fails, so each F1 ends in a box that Return can dismiss before the
    // Tab moves on.
    scenario.faults = {{"WinHelp", 0}};
    // Type an old password so that every edit takes the focus; then F1 on each
    // control in tab order (old, new, retype, OK, Help, Cancel), each time
    // dismissing the box that says help cannot start.
    scenario.script = std::string(openChangePassword) + "type x\n";
    for (int control = 0; control < 6; ++control) {
        scenario.script += "key F1\nwait 100\nkey Return\nwait 100\nkey Tab\n";
    }
    scenario.script += "key Escape\nwait 100\nkey Escape\n";
    Outcome outcome = runScenario(scenario);
    EXPECT_EQ(outcome.calls("WinHelp").size(), 6u);
    for (const std::string& line : outcome.calls("WinHelp")) {
        // The same context number is expected whichever control has the focus: help is requested
        // for the dialog, not for the control.
        EXPECT_EQ(line, "WinHelp(0x0108, \"control.hlp\", 0x0001, 9000) -> 0");
    }
    EXPECT_EQ(messageBoxes(outcome,
                           "MessageBox(0x0108, \"Not enough memory to start Help.\\n\\nQuit one or more "
                           "applications to increase available memory, and then try again.\", "
                           "\"Sinkwell\", 0x0000) -> 1"),
              6u);
    EXPECT_TRUE(outcome.hasCall("DialogBox(0x0A11, #2000, 0x0100, proc) -> 0"));
}

TEST(ChangePassword, HelpIsClosedAtTheEndOnlyAfterASuccessfulRequest) {
    struct Case {
        const char* what;
        const char* openings;     // one line a opening: what is done in it
        unsigned failingRequest;  // the WinHelp call that fails, 0 for none
        std::vector<std::string> calls;
    };
    // The dialog's handle differs from one opening to the next; it is left out.
    const std::string context = "\"control.hlp\", 0x0001, 9000) -> ";
    // The command 0x0001 asks for a help topic by its context number, and 0x0002 tells help to
    // close.
    const std::string quit = "\"control.hlp\", 0x0002, 0) -> 1";
    // In the last case the WinHelp calls are the request, the close at the first Cancel and the
    // second request, so the failing one is number 3. No close follows it, although one follows an
    // opening without any request: a failed request clears helpOpened.
    const Case cases[] = {
        {"no request", "c", 0, {}},
        {"a request, then Cancel", "hc", 0, {context + "1", quit}},
        {"a request, then OK", "ho", 0, {context + "1", quit}},
        // helpOpened outlives the dialog: the next opening closes help again.
        {"a request, then two openings", "hc\nc", 0, {context + "1", quit, quit}},
        {"a failed request", "hc", 1, {context + "0"}},
        {"a success, then a failure in the next opening", "hc\nhc", 3, {context + "1", quit, context + "0"}},
    };
    for (const Case& c : cases) {
        TemporaryDirectory dir;
        Scenario scenario = withPassword(dir, nullptr);
        // The 0 for "none" must not reach the fault list, where it would make every call fail.
        if (c.failingRequest != 0) scenario.faults = {{"WinHelp", c.failingRequest}};
        // The two Tabs are needed once: the focus returns to "Set Password..." when the dialog
        // closes, so a Space is enough for each opening.
        scenario.script = "wait 200\nkey Tab\nkey Tab\n";
        std::istringstream openings(c.openings);
        for (std::string opening; std::getline(openings, opening);) {
            scenario.script += "key Space\nwait 100\n";
            for (char action : opening) {
                // Alt+H presses Help; Return then closes the help window or
                // the box that says help cannot start.
                if (action == 'h') scenario.script += "key Alt+H\nwait 100\nkey Return\nwait 100\n";
                if (action == 'c') scenario.script += "key Escape\nwait 100\n";
                // This stores a password, so a later opening would start in change mode, where
                // these keys would fill the old and the new field and leave the retype field
                // empty. Use it in the last opening of a case.
                if (action == 'o') scenario.script += "type p\nkey Tab\ntype p\nkey Return\nwait 100\n";
            }
        }
        scenario.script += "key Escape\n";
        Outcome outcome = runScenario(scenario);
        std::vector<std::string> calls;
        // Cuts the line after the first comma and blank, which drops the function's name and the
        // window handle.
        for (const std::string& line : outcome.calls("WinHelp")) calls.push_back(line.substr(line.find(", ") + 2));
        EXPECT_EQ(calls, c.calls) << c.what;
        EXPECT_EQ(outcome.status, 1) << c.what;
    }
}
