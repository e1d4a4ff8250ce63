// The password gate and its two dialogs, run in the saver on the headless backend.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "animation/column_slide.h"
#include "password/password_dialogs.h"
#include "password/scrambler.h"
#include "saver/saver_window.h"
#include "tests/support/run_command.h"
#include "tests/support/scenario.h"

using testing_support::note;
using testing_support::Outcome;
using testing_support::runScenario;
using testing_support::Scenario;
using testing_support::TemporaryDirectory;

namespace {

// The status of a run that reaches its time limit with the saver still up; 0 means the saver ended
// by itself.
constexpr int stillRunning = 124;

// ScramblePassword works in place, so it is given a copy: the caller's text stays as it was and
// the result keeps the typed length.
std::string scrambled(const std::string& typed) {
    std::string text = typed;
    ScramblePassword(text.data());
    return text;
}

// A saver with protection on (or off) and, when given, a stored password.
Scenario protectedSaver(const TemporaryDirectory& dir, const char* protection, const char* password) {
    // A null argument leaves its whole section out, so a test can tell a missing key from one that
    // holds a value such as "0". With both null the file is written empty.
    std::string ini;
    if (password != nullptr) ini += "[ScreenSaver]\r\nPassword=" + scrambled(password) + "\r\n";
    if (protection != nullptr) ini += std::string("[ScreenSaver.Sinkwell]\r\nPWProtected=") + protection + "\r\n";
    dir.write("control.ini", ini);
    Scenario scenario;
    scenario.session.settingsDirectory = dir.path();
    // The tests that expect the saver to stay up run until this limit, so it must lie well beyond
    // the last key of a script.
    scenario.headless.timeLimit = 20000;
    return scenario;
}

// Counts the trace lines that start with the prefix; rfind with position 0 can match only at the
// start of the line. A prefix is enough where the owner or the result of a call does not matter.
size_t count(const Outcome& outcome, const std::string& prefix) {
    return static_cast<size_t>(std::count_if(outcome.trace.begin(), outcome.trace.end(),
                                             [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }));
}

}  // namespace

TEST(PasswordGate, WithoutProtectionEveryWakeUpEndsTheSaver) {
    // No key, zero, text that is no number and minus zero all count as protection off. A password
    // is stored in each case, so it is the flag alone that keeps the dialog away.
    for (const char* protection : {static_cast<const char*>(nullptr), "0", "abc", "-0"}) {
        TemporaryDirectory dir;
        Scenario scenario = protectedSaver(dir, protection, "secret");
        scenario.script = "wait 300\nkey Space\n";
        Outcome outcome = runScenario(scenario);
        EXPECT_EQ(outcome.status, 0) << (protection ? protection : "no key");
        EXPECT_TRUE(outcome.calls("DialogBox").empty()) << (protection ? protection : "no key");
    }
}

TEST(PasswordGate, OnlyTheRightPasswordEndsTheSaver) {
    struct Case {
        const char* what;
        const char* protection;
        const char* stored;  // nullptr: no password stored
        const char* typed;
        bool ends;
    };
    // The comparison ignores letter case but needs the full length: "Secret" does not pass for
    // "Secret1". With nothing stored only an empty entry is right, so "x" is refused. In the
    // accented row the stored E9 and the typed C3 89 are the small and the capital form of the
    // same letter.
    const Case cases[] = {
        {"the right password", "1", "Secret1", "Secret1", true},
        {"in another letter case", "1", "Secret1", "sECRET1", true},
        // Stored as Windows-1252; typed through the script, which is UTF-8.
        {"with letters beyond a-z in another case", "7", "\xE9t\xE9", "\xC3\x89T\xC3\x89", true},
        {"a wrong password", "1", "Secret1", "Secret2", false},
        {"a prefix of it", "1", "Secret1", "Secret", false},
        {"nothing stored and nothing typed", "1", nullptr, "", true},
        {"nothing stored but something typed", "1", nullptr, "x", false},
        {"any non-zero protection value", "65535", "pw", "PW", true},
    };
    for (const Case& c : cases) {
        TemporaryDirectory dir;
        Scenario scenario = protectedSaver(dir, c.protection, c.stored);
        // The second Return dismisses the box after a wrong password. After a right one the saver
        // has already ended and the key has no effect.
        scenario.script = std::string("wait 300\nkey Space\nwait 200\ntype ") + c.typed +
                          "\nwait 100\nkey Return\nwait 300\nkey Return\n";
        Outcome outcome = runScenario(scenario);
        EXPECT_EQ(outcome.status, c.ends ? 0 : stillRunning) << c.what;
        EXPECT_EQ(count(outcome, "DialogBox(0x0A11, #2001"), 1u) << c.what;
        EXPECT_EQ(count(outcome, "DialogBox(0x0A11, #2002"), c.ends ? 0u : 1u) << c.what;
        // The dialog's result is the gate's decision: 1 lets the saver end, 0 sends it back to
        // running. Dialog 2001 asks for the password and 2002 is the box that reports a wrong one.
        EXPECT_TRUE(outcome.hasCall(c.ends ? "DialogBox(0x0A11, #2001, 0x0100, proc) -> 1"
                                           : "DialogBox(0x0A11, #2001, 0x0100, proc) -> 0"))
            << c.what;
    }
}

TEST(PasswordGate, AWrongPasswordIsNotAskedAgainInTheSameDialog) {
    TemporaryDirectory dir;
    Scenario scenario = protectedSaver(dir, "1", "Secret1");
    scenario.script =
        "wait 300\nkey Space\nwait 200\ntype wrong\nkey Return\n"     // the box comes up
        "wait 300\nkey Return\n"                                      // and is dismissed: the dialog ends
        "wait 300\nkey Space\nwait 200\ntype Secret1\nkey Return\n";  // a new dialog, the right one
    // The waits add up to the script's clock: the wrong password goes in at 500 and the box is
    // dismissed at 800, so 700 falls while the box is up. The second dialog opens at 1100 and is
    // typed into at 1300, so 1250 sees it before any typing.
    scenario.steps.emplace_back(700, [] { note("box " + std::to_string(invalidBoxShowing)); });
    scenario.steps.emplace_back(1250, [] {
        HWND dialog = GetActiveWindow();
        // GetDlgItemText returns the number of characters copied, so 0 shows that the new dialog
        // does not start with the old entry.
        char text[32];
        note("fresh edit '" + std::to_string(GetDlgItemText(dialog, ID_PASSWORD_EDIT, text, sizeof text)) + "'");
    });
    Outcome outcome = runScenario(scenario);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.notes, (std::vector<std::string>{"box 1", "fresh edit '0'"}));
    // A call is traced with its result, so it appears once it returns. The box runs inside the
    // first dialog and returns before it, which puts it first in the list.
    const std::vector<std::string> dialogs = outcome.calls("DialogBox");
    const std::vector<std::string> expected = {"DialogBox(0x0A11, #2002, 0x0101, proc) -> 1",
                                               "DialogBox(0x0A11, #2001, 0x0100, proc) -> 0",
                                               "DialogBox(0x0A11, #2001, 0x0100, proc) -> 1"};
    ASSERT_EQ(dialogs.size(), 3u);
    // Forty characters reach just past the closing bracket, so the box's owner, the dialog 0x0101,
    // is compared but the box's result is not.
    EXPECT_EQ(dialogs[0].substr(0, 40), expected[0].substr(0, 40));
    EXPECT_EQ(dialogs[1], expected[1]);
    EXPECT_EQ(dialogs[2], expected[2]);
}

TEST(PasswordGate, CancelAndEscapeLeaveTheSaverRunning) {
    // The right password is typed before each way out, so a result of 0 can come only from
    // cancelling. Two Tabs move from the edit to Cancel, which Space and Return both press.
    for (const char* dismiss : {"key Escape\n", "key Tab\nkey Tab\nkey Space\n", "key Tab\nkey Tab\nkey Return\n"}) {
        TemporaryDirectory dir;
        Scenario scenario = protectedSaver(dir, "1", "pw");
        scenario.script = std::string("wait 300\nkey Space\nwait 200\ntype pw\n") + dismiss;
        Outcome outcome = runScenario(scenario);
        EXPECT_EQ(outcome.status, stillRunning) << dismiss;
        EXPECT_TRUE(outcome.hasCall("DialogBox(0x0A11, #2001, 0x0100, proc) -> 0")) << dismiss;
        EXPECT_TRUE(outcome.calls("DialogBox(0x0A11, #2002").empty()) << dismiss;
    }
}

TEST(PasswordGate, TheTypedPasswordIsLimitedToTwentyCharacters) {
    TemporaryDirectory dir;
    Scenario scenario = protectedSaver(dir, "1", "abcdefghijklmnopqrst");
    scenario.script = "wait 300\nkey Space\nwait 200\ntype abcdefghijklmnopqrstuvwxy\nwait 100\nkey Return\n";
    // At 550 the 25 letters typed at 500 are in and Return, due at 600, has not closed the dialog.
    // The buffer of 64 is larger than the limit, so the 20 comes from the edit and not from the
    // copy.
    scenario.steps.emplace_back(550, [] {
        char text[64];
        note(std::to_string(GetDlgItemText(GetActiveWindow(), ID_PASSWORD_EDIT, text, sizeof text)));
    });
    Outcome outcome = runScenario(scenario);
    EXPECT_EQ(outcome.notes, std::vector<std::string>{"20"});
    EXPECT_EQ(outcome.status, 0) << "the first twenty characters are the password";
}

TEST(PasswordGate, AStoredPasswordIsReadAsItsFirstTwentyCharacters) {
    TemporaryDirectory dir;
    Scenario scenario = protectedSaver(dir, "1", nullptr);
    // Replaces the file that protectedSaver wrote, so the protection flag has to be given again.
    // The value is 26 characters long; the last six are not even scrambled, which does not matter
    // because reading stops after twenty.
    dir.write("control.ini", "[ScreenSaver]\r\nPassword=" + scrambled("abcdefghijklmnopqrst") +
                                 "UVWXYZ\r\n"
                                 "[ScreenSaver.Sinkwell]\r\nPWProtected=1\r\n");
    scenario.script = "wait 300\nkey Space\nwait 200\ntype abcdefghijklmnopqrst\nkey Return\n";
    EXPECT_EQ(runScenario(scenario).status, 0);
}

TEST(PasswordGate, FailuresToMakeTheDialogKeepTheSaverRunning) {
    struct Case {
        const char* what;
        const char* call;
        unsigned nth;
        int status;
    };
    // The first procedure instance is the help filter's, made at start-up.
    const Case cases[] = {
        {"no procedure instance for the dialog", "MakeProcInstance", 2, 0},
        {"the dialog cannot be created", "DialogBox", 1, 0},
    };
    for (const Case& c : cases) {
        TemporaryDirectory dir;
        Scenario scenario = protectedSaver(dir, "1", nullptr);
        // Only the nth call of that name fails, counted from 1, so the second wake-up can open the
        // dialog normally.
        scenario.faults = {{c.call, c.nth}};
        // The first wake-up fails to ask; the second asks, and an empty entry is right.
        scenario.script = "wait 300\nkey Space\nwait 300\nkey Space\nwait 200\nkey Return\n";
        Outcome outcome = runScenario(scenario);
        EXPECT_EQ(outcome.status, c.status) << c.what;
        // A refused wake-up gives the focus back to the saver window 0x0100. One such call means
        // that the failed attempt counted as a refusal and the second wake-up ended the saver.
        EXPECT_EQ(count(outcome, "SetFocus(0x0100)"), 1u) << c.what << ": one refused wake-up";
    }
}

TEST(PasswordGate, WithoutTheBoxsProcedureInstanceAWrongPasswordStillEndsTheDialog) {
    TemporaryDirectory dir;
    Scenario scenario = protectedSaver(dir, "1", "pw");
    // The instances are made in the order help filter, password dialog, box, so the third failure
    // hits the box alone. The script therefore has no Return to dismiss it, and the dialog must
    // still end with 0.
    scenario.faults = {{"MakeProcInstance", 3}};
    scenario.script = "wait 300\nkey Space\nwait 200\ntype nope\nkey Return\n";
    Outcome outcome = runScenario(scenario);
    EXPECT_EQ(outcome.status, stillRunning);
    EXPECT_TRUE(outcome.hasCall("DialogBox(0x0A11, #2001, 0x0100, proc) -> 0"));
    EXPECT_TRUE(outcome.calls("DialogBox(0x0A11, #2002").empty());
}

TEST(PasswordGate, TheSaverGoesOnSinkingBehindTheDialog) {
    TemporaryDirectory dir;
    Scenario scenario = protectedSaver(dir, "1", "pw");
    scenario.script = "wait 300\nkey Space\nwait 3000\ntype pw\nkey Return\n";
    // The dialog is open from 300 until the password goes in at 3300, so both samples are taken
    // behind it.
    for (uint64_t at : {500, 3000}) {
        scenario.steps.emplace_back(at, [] {
            int sum = 0;
            for (const SlideColumn& column : columns) sum += column.offset;
            note(std::to_string(sum) + (IsWindowEnabled(saverWindow) ? " enabled" : " disabled"));
        });
    }
    Outcome outcome = runScenario(scenario);
    ASSERT_EQ(outcome.status, 0);
    ASSERT_EQ(outcome.notes.size(), 2u);
    // Each note starts with the sum of the column offsets, and stoi stops at the space before the
    // word. A larger second sum shows that the animation kept moving while the dialog ran its own
    // message loop.
    EXPECT_LT(std::stoi(outcome.notes[0]), std::stoi(outcome.notes[1]));
    EXPECT_NE(outcome.notes[1].find("disabled"), std::string::npos) << "the saver is the dialog's disabled owner";
}

TEST(PasswordGate, TheTypedPasswordNeverShowsInTheTrace) {
    TemporaryDirectory dir;
    Scenario scenario = protectedSaver(dir, "1", "Hunter2");
    scenario.script = "wait 300\nkey Space\nwait 200\ntype Hunter2\nkey Return\n";
    Outcome outcome = runScenario(scenario);
    ASSERT_EQ(outcome.status, 0);
    for (const std::string& line : outcome.trace) {
        EXPECT_EQ(line.find("Hunter2"), std::string::npos) << line;
        EXPECT_EQ(line.find("HUNTER2"), std::string::npos) << line;
        EXPECT_EQ(line.find(scrambled("Hunter2")), std::string::npos) << line;
        // Key presses reach the edit as WM_CHAR, 0x0102, with the character as wParam. For 'H' the
        // forbidden text is ", 0x0102, 0x0048", which would give the password away letter by
        // letter.
        for (char c : std::string("Hunter2")) {
            char code[24];
            std::snprintf(code, sizeof code, ", 0x0102, 0x%04X", static_cast<unsigned>(c));
            EXPECT_EQ(line.find(code), std::string::npos) << "a typed character in " << line;
        }
    }
    // Nor does its length, typed or stored.
    EXPECT_TRUE(outcome.hasCall("GetDlgItemText(0x0101, 107, <hidden>, 21) -> <hidden>"));
    EXPECT_TRUE(outcome.hasCall("lstrlen(<text>) -> <hidden>"));
    // The result of this call is the length of the text read, so it must be hidden too. The last
    // arrow in the line marks where the result begins.
    for (const std::string& call : outcome.calls("GetPrivateProfileString")) {
        EXPECT_EQ(call.substr(call.rfind(" -> ")), " -> <hidden>") << call;
    }
}

TEST(PasswordGate, TheDialogIsCentredWithItsOwnSizeAndShowsItsCaption) {
    TemporaryDirectory dir;
    Scenario scenario = protectedSaver(dir, "1", nullptr);
    scenario.script = "wait 300\nkey Space\nwait 300\nkey Return\n";
    scenario.steps.emplace_back(500, [] {
        RECT r;
        HWND dialog = GetActiveWindow();
        GetWindowRect(dialog, &r);
        // Each half is truncated separately, as in the centring code, so the check also holds for
        // an odd width or height.
        const int width = r.right - r.left;
        const int height = r.bottom - r.top;
        note(std::string(r.left == 320 - width / 2 ? "centred across" : "not centred across") + ", " +
             (r.top == 240 - height / 2 ? "centred down" : "not centred down"));
        note("focus on the edit " + std::to_string(GetFocus() == GetDlgItem(dialog, ID_PASSWORD_EDIT)));
        char limit[64];
        // The edit's handle can be looked up only while the dialog exists, so the expected trace
        // line is built here and passed out as a note to be searched for after the run. 0x0014 is
        // the limit of 20.
        std::snprintf(limit, sizeof limit, "PostMessage(0x%04X, 0x%04X, 0x0014, 0x00000000) -> 1",
                      GetDlgItem(dialog, ID_PASSWORD_EDIT), EM_LIMITTEXT);
        note(limit);
    });
    Outcome outcome = runScenario(scenario);
    ASSERT_EQ(outcome.notes.size(), 3u);
    EXPECT_EQ(outcome.notes[0], "centred across, centred down");
    EXPECT_EQ(outcome.notes[1], "focus on the edit 1");
    EXPECT_TRUE(outcome.hasCall("SetWindowText(0x0101, \"Sinkwell\")"));
    // 0xF060 is SC_CLOSE and 3 combines MF_GRAYED and MF_DISABLED, so Close is greyed in the
    // dialog's system menu.
    EXPECT_TRUE(outcome.hasCall("EnableMenuItem(0x0F00, 0xF060, 0x0003) -> 0"));
    EXPECT_TRUE(outcome.hasCall(outcome.notes[2])) << "the edit is limited to twenty characters";
}

TEST(PasswordGate, CloseIsRefusedInTheDialogButNotInTheBox) {
    TemporaryDirectory dir;
    Scenario scenario = protectedSaver(dir, "1", "pw");
    // Alt+F4 in the dialog does nothing; a wrong password brings the box,
    // where Alt+F4 closes it, and the dialog then ends.
    scenario.script = "wait 300\nkey Space\nwait 200\nkey Alt+F4\nwait 100\ntype x\nkey Return\nwait 200\nkey Alt+F4\n";
    scenario.steps.emplace_back(450, [] { note("still up " + std::to_string(GetActiveWindow() != saverWindow)); });
    Outcome outcome = runScenario(scenario);
    EXPECT_EQ(outcome.notes, std::vector<std::string>{"still up 1"});
    // Closing the box with Alt+F4 has the same effect on the dialog as dismissing it with Return:
    // it ends with 0.
    EXPECT_TRUE(outcome.hasCall("DialogBox(0x0A11, #2001, 0x0100, proc) -> 0"));
    EXPECT_EQ(count(outcome, "DialogBox(0x0A11, #2002"), 1u);
}

TEST(PasswordGate, F1InEitherDialogPostsTheHelpMessageAndDoesNothingElse) {
    TemporaryDirectory dir;
    Scenario scenario = protectedSaver(dir, "1", "pw");
    scenario.script =
        "wait 300\nkey Space\nwait 200\nkey F1\nwait 100\ntype x\nkey Return\nwait 200\nkey F1\n"
        "wait 100\nkey Return\n";
    Outcome outcome = runScenario(scenario);
    EXPECT_EQ(outcome.status, stillRunning);
    std::vector<std::string> posts;
    for (const std::string& line : outcome.calls("PostMessage")) {
        // Registered window messages are numbered from 0xC000, which sets the help message apart
        // from the other posts. The first 18 characters end with the target's handle, so comparing
        // two entries compares the windows they went to.
        if (line.find(", 0xC000, ") != std::string::npos) posts.push_back(line.substr(0, 18));
    }
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_NE(posts[0], posts[1]) << "once to the dialog, once to the box";
    EXPECT_TRUE(outcome.calls("WinHelp").empty());
    EXPECT_TRUE(outcome.calls("MessageBox").empty());
}
