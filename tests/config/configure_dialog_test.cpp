// The configure dialog and its launcher, run through SaverMain on the headless
// backend with the keyboard.
#include <gtest/gtest.h>

#include "config/configure_dialog.h"
#include "platform/headless/headless_backend.h"
#include "platform/runtime/session.h"
#include "platform/user/window_manager.h"
#include "tests/support/run_command.h"
#include "tests/support/scenario.h"

using testing_support::note;
using testing_support::Outcome;
using testing_support::runScenario;
using testing_support::Scenario;
using testing_support::TemporaryDirectory;

namespace {

// With a null protection no control.ini is written, so the saver meets a missing file; otherwise
// the value is stored as given. The caller keeps the directory, so that it can read the file back
// after the run.
Scenario configure(const TemporaryDirectory& dir, const char* protection) {
    if (protection != nullptr)
        dir.write("control.ini", std::string("[ScreenSaver.Sinkwell]\r\nPWProtected=") + protection + "\r\n");
    Scenario scenario;
    scenario.commandLine = "/c";
    scenario.session.settingsDirectory = dir.path();
    scenario.headless.timeLimit = 20000;
    return scenario;
}

// The check box's state and whether "Set Password..." takes input.
void noteProtection() {
    // Looks up the controls in the active window, so the configure dialog must be in front when
    // this runs.
    HWND dialog = GetActiveWindow();
    note("on " + std::to_string(SendDlgItemMessage(dialog, ID_PROTECT_ON, BM_GETCHECK, 0, 0)) + ", set " +
         std::to_string(IsWindowEnabled(GetDlgItem(dialog, ID_SET_PASSWORD))));
}

}  // namespace

// Toggling flips bit 0 of the stored number, while the box shows on for a non-zero value. A stored
// 2 thus becomes 3 and the box stays checked; a stored 1 goes to 0 and back. OK writes the number
// itself, not the box's state.
TEST(ConfigureDialog, ShowsTheStoredFlagFlipsItsLowestBitAndWritesItOnOK) {
    struct Case {
        const char* stored;  // nullptr: no settings file
        int toggles;
        std::vector<std::string> states;  // at the opening, then after each toggle
        const char* written;
    };
    const Case cases[] = {
        {nullptr, 0, {"on 0, set 0"}, "0"},
        {"0", 0, {"on 0, set 0"}, "0"},
        {"1", 0, {"on 1, set 1"}, "1"},
        {"0", 1, {"on 0, set 0", "on 1, set 1"}, "1"},
        {"1", 2, {"on 1, set 1", "on 0, set 0", "on 1, set 1"}, "1"},
        // Any non-zero value is on, and only the lowest bit flips.
        {"2", 1, {"on 1, set 1", "on 1, set 1"}, "3"},
        {"2", 2, {"on 1, set 1", "on 1, set 1", "on 1, set 1"}, "2"},
        {"3", 1, {"on 1, set 1", "on 1, set 1"}, "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored ? c.stored : "no file") + " toggled " + std::to_string(c.toggles));
        TemporaryDirectory dir;
        Scenario scenario = configure(dir, c.stored);
        // The focus starts on OK; Shift+Tab goes round to "On", Space toggles it.
        std::string script = "wait 200\nkey Shift+Tab\n";
        // Keys are pressed at 200, 300, 400 ms and so on, and each note is taken 50 ms later, so
        // that it sees the effect of the key before it.
        scenario.steps.emplace_back(250, noteProtection);
        for (int i = 0; i < c.toggles; ++i) {
            script += "wait 100\nkey Space\n";
            scenario.steps.emplace_back(350 + 100 * i, noteProtection);
        }
        // Return presses the default button, OK, though the focus is on the check box.
        scenario.script = script + "wait 200\nkey Return\n";
        Outcome outcome = runScenario(scenario);
        // The run ends with 1 after OK and after Cancel alike; DialogBox's own result tells them
        // apart, 1 for OK and 0 for Cancel.
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.notes, c.states);
        EXPECT_EQ(outcome.calls("WritePrivateProfileString").size(), 1u);
        // The line end belongs to the search, so that a longer number beginning with the same
        // digit does not match.
        EXPECT_NE(dir.read("control.ini").find(std::string("PWProtected=") + c.written + "\r\n"), std::string::npos);
        EXPECT_TRUE(outcome.hasCall("DialogBox(0x0A11, #2003, 0x0000, proc) -> 1"));
    }
}

TEST(ConfigureDialog, CancelWritesNothing) {
    // From "On", just toggled: Escape, the Cancel button (round past OK), the system menu's Close.
    for (const char* dismiss : {"key Escape\n", "key Tab\nkey Tab\nkey Space\n", "key Alt+F4\n"}) {
        TemporaryDirectory dir;
        Scenario scenario = configure(dir, "1");
        // The toggle gives Cancel something to throw away: without it an unchanged file would
        // prove nothing.
        scenario.script = std::string("wait 200\nkey Shift+Tab\nkey Space\n") + dismiss;
        Outcome outcome = runScenario(scenario);
        EXPECT_EQ(outcome.status, 1) << dismiss;
        EXPECT_TRUE(outcome.hasCall("DialogBox(0x0A11, #2003, 0x0000, proc) -> 0")) << dismiss;
        EXPECT_TRUE(outcome.calls("WritePrivateProfileString").empty()) << dismiss;
        EXPECT_EQ(dir.read("control.ini"), "[ScreenSaver.Sinkwell]\r\nPWProtected=1\r\n") << dismiss;
    }
}

TEST(ConfigureDialog, OpeningLoadsTheTextsThenReadsTheFlag) {
    TemporaryDirectory dir;
    Scenario scenario = configure(dir, "1");
    scenario.script = "wait 200\nkey Escape\n";
    Outcome outcome = runScenario(scenario);
    std::vector<std::string> loads;
    // Cuts each recorded call after the string's number. The comma behind 0x0A11 is at index 17,
    // so the search from 18 finds the next one, and the loaded text is left out.
    for (const std::string& line : outcome.calls("LoadString")) loads.push_back(line.substr(0, line.find(',', 18)));
    const std::vector<std::string> expected = {
        "LoadString(0x0A11, 1007", "LoadString(0x0A11, 1000", "LoadString(0x0A11, 1001", "LoadString(0x0A11, 1002",
        "LoadString(0x0A11, 1003", "LoadString(0x0A11, 1004", "LoadString(0x0A11, 1005", "LoadString(0x0A11, 1006",
        "LoadString(0x0A11, 1009", "LoadString(0x0A11, 1008",
    };
    EXPECT_EQ(loads, expected);
    const int read =
        outcome.find("GetPrivateProfileInt(\"ScreenSaver.Sinkwell\", \"PWProtected\", 0, \"control.ini\") -> 1");
    // The flag is read after the last text is loaded, and the check box is set after that; the
    // search for CheckDlgButton starts at the read.
    EXPECT_GT(read, outcome.find("LoadString(0x0A11, 1008"));
    EXPECT_GT(outcome.find("CheckDlgButton(", read), read);
}

TEST(ConfigureDialog, TheLauncherStopsWithoutItsProcedureInstanceAndSetPasswordWithoutTheOther) {
    {
        // The second procedure instance is the configure dialog's (the first is the help filter's).
        TemporaryDirectory dir;
        Scenario scenario = configure(dir, "1");
        scenario.faults = {{"MakeProcInstance", 2}};
        Outcome outcome = runScenario(scenario);
        EXPECT_EQ(outcome.status, 0);
        // The launcher gives up before it looks for an owner window or opens the dialog, and the
        // run ends with 0 instead of 1.
        EXPECT_TRUE(outcome.calls("GetActiveWindow").empty());
        EXPECT_TRUE(outcome.calls("DialogBox").empty());
        EXPECT_EQ(outcome.calls("FreeProcInstance").size(), 1u) << "the filter's only";
    }
    {
        // The third is the change-password dialog's: "Set Password..." then does nothing.
        TemporaryDirectory dir;
        Scenario scenario = configure(dir, "1");
        scenario.faults = {{"MakeProcInstance", 3}};
        scenario.script = "wait 200\nkey Tab\nkey Tab\nkey Space\nwait 200\nkey Escape\n";
        scenario.steps.emplace_back(300,
                                    [] { note(platform::WindowManager::instance().find(platform::WindowHandle{GetActiveWindow()})->text); });
        Outcome outcome = runScenario(scenario);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.notes, std::vector<std::string>{"Configure Sinkwell"});
        // Three calls show that the button did ask for its instance, so the missing dialog comes
        // from the failure and not from a key that missed.
        EXPECT_EQ(outcome.calls("MakeProcInstance").size(), 3u);
        EXPECT_TRUE(outcome.calls("DialogBox(0x0A11, #2000").empty());
        EXPECT_TRUE(outcome.calls("MessageBox").empty());
    }
}

// With /c the active window becomes the owner, and c with no active window gives owner 0. An empty
// command line, or /c with more text behind it, opens the dialog unowned although a window is
// active.
TEST(ConfigureDialog, TheActiveWindowOwnsItOnlyWithTheOwnedSwitches) {
    struct Case {
        const char* commandLine;
        bool activeWindow;
        const char* dialogBox;
    };
    // The foreign window is the first one made (0x0100); its client area starts
    // 1 pixel in and 20 down, and 91,50 dialog units are 137,81 pixels to the
    // dialog's client area.
    const Case cases[] = {
        {"/c", true, "DialogBox(0x0A11, #2003, 0x0100, proc) -> 0"},
        {"c", false, "DialogBox(0x0A11, #2003, 0x0000, proc) -> 0"},
        {"", true, "DialogBox(0x0A11, #2003, 0x0000, proc) -> 0"},
        {"/c x", true, "DialogBox(0x0A11, #2003, 0x0000, proc) -> 0"},
    };
    for (const Case& c : cases) {
        TemporaryDirectory dir;
        Scenario scenario = configure(dir, "0");
        scenario.commandLine = c.commandLine;
        if (c.activeWindow) scenario.headless.activeWindow = platform::Rect::fromSize({20, 10}, {400, 300});
        scenario.script = "wait 200\nkey Escape\n";
        scenario.steps.emplace_back(100, [] {
            RECT r;
            GetWindowRect(GetActiveWindow(), &r);
            note(std::to_string(r.left) + "," + std::to_string(r.top));
        });
        Outcome outcome = runScenario(scenario);
        EXPECT_EQ(outcome.status, 1) << c.commandLine;
        EXPECT_TRUE(outcome.hasCall(c.dialogBox)) << c.commandLine;
        // The expected owner handle also selects the expected position. Owned: 20 + 1 + 137 - 5 =
        // 153 across and 10 + 20 + 81 - 24 = 87 down. Unowned: 137 - 5 = 132 and 81 - 24 = 57.
        const bool owned = std::string(c.dialogBox).find("0x0100") != std::string::npos;
        // The frame round the client area: 5 pixels at the left, 24 above.
        EXPECT_EQ(outcome.notes, std::vector<std::string>{owned ? "153,87" : "132,57"}) << c.commandLine;
    }
}

// Where a click lands on a control of the active dialog, from its rectangle.
enum class Spot { CheckSquare, CheckText, Middle, LeftEdge, Title };

// The control must exist in the active dialog, because the looked-up window is used without a
// check. The check box's two spots lie 6 pixels in from its ends, and the group box's title spot
// 30 across and 3 down from its corner.
platform::Point spotOn(int id, Spot spot) {
    platform::WindowManager& manager = platform::WindowManager::instance();
    const platform::Rect r = manager.find(platform::WindowHandle{GetDlgItem(GetActiveWindow(), id)})->bounds;
    const int middle = (r.top + r.bottom) / 2;
    switch (spot) {
        case Spot::CheckSquare: return {r.left + 6, middle};
        case Spot::CheckText: return {r.right - 6, middle};
        case Spot::Middle: return {(r.left + r.right) / 2, middle};
        case Spot::LeftEdge: return {r.left, middle};
        case Spot::Title: return {r.left + 30, r.top + 3};
    }
    return {};
}

// Moves the pointer before pressing, so that the press and release meet it at the spot. The cast
// needs the headless backend.
void clickAt(platform::Point at) {
    auto& backend = static_cast<platform::HeadlessBackend&>(platform::Session::backend());
    using Kind = platform::InputEvent::Kind;
    for (Kind kind : {Kind::MouseMove, Kind::ButtonDown, Kind::ButtonUp}) {
        backend.inject(platform::InputEvent{kind, at, platform::MouseButton::Left, 0, 0, 0});
    }
}

// Which dialog is in front; for the configure dialog, its check box and "Set Password...".
void noteDialogState() {
    const std::string caption = platform::WindowManager::instance().find(platform::WindowHandle{GetActiveWindow()})->text;
    note(caption);
    if (caption == "Configure Sinkwell") noteProtection();
}

// Each of the six cases runs by a click, and the three with keys run again by the keyboard; with
// and without an owner that makes 18 runs. Both ways must leave the same notes, and the owned runs
// show that clicks still land when the dialog sits elsewhere.
TEST(ConfigureDialog, AClickDoesWhatSpaceDoesAndGoesThroughTheGroupBox) {
    struct Case {
        const char* what;
        const char* stored;
        int id;
        Spot spot;
        const char* keys;  // the same by the keyboard; nullptr when there is no such way
        std::vector<std::string> after;
    };
    const std::vector<std::string> off = {"Configure Sinkwell", "on 0, set 0"};
    const std::vector<std::string> on = {"Configure Sinkwell", "on 1, set 1"};
    const Case cases[] = {
        {"the check box's square", "0", ID_PROTECT_ON, Spot::CheckSquare, "key Shift+Tab\nkey Space\n", on},
        {"the check box's text", "1", ID_PROTECT_ON, Spot::CheckText, "key Shift+Tab\nkey Space\n", off},
        {"Set Password...", "1", ID_SET_PASSWORD, Spot::Middle, "key Tab\nkey Tab\nkey Space\n",
         {"Change Password"}},
        {"Set Password... disabled", "0", ID_SET_PASSWORD, Spot::Middle, nullptr, off},
        {"the group box's frame", "1", ID_OPTIONS_GROUP, Spot::LeftEdge, nullptr, on},
        {"the group box's title", "0", ID_OPTIONS_GROUP, Spot::Title, nullptr, off},
    };
    for (bool owned : {false, true}) {
        for (const Case& c : cases) {
            for (bool byKeyboard : {false, true}) {
                if (byKeyboard && c.keys == nullptr) continue;
                SCOPED_TRACE(std::string(c.what) + (owned ? ", owned" : ", unowned") +
                             (byKeyboard ? ", by the keyboard" : ", by a click"));
                TemporaryDirectory dir;
                Scenario scenario = configure(dir, c.stored);
                if (owned) scenario.headless.activeWindow = platform::Rect::fromSize({20, 10}, {400, 300});
                if (byKeyboard) {
                    scenario.script = std::string("wait 200\n") + c.keys;
                } else {
                    // The spot is worked out inside the step, since the dialog and its controls
                    // exist only once the run has started.
                    scenario.steps.emplace_back(200, [c] { clickAt(spotOn(c.id, c.spot)); });
                }
                scenario.steps.emplace_back(300, noteDialogState);
                // The second Escape is for the case that opened the change-password dialog: the
                // first closes that one and the second the configure dialog.
                scenario.script += "wait 400\nkey Escape\nkey Escape\n";
                Outcome outcome = runScenario(scenario);
                EXPECT_EQ(outcome.status, 1);
                EXPECT_EQ(outcome.notes, c.after);
            }
        }
    }
}

// Horizontal units are quarters of the base width and vertical ones eighths of the base height. At
// 96 dpi 91 * 6 / 4 = 136.5 becomes 137 and 50 * 13 / 8 = 81.25 becomes 81; the inner dialog adds
// 8 * 6 / 4 = 12 and 16 * 13 / 8 = 26, which gives 149,107.
TEST(ConfigureDialog, ItsClientAreaAndTheChangePasswordDialogsSitAtTheirTemplatePlaces) {
    struct Case {
        int dpi;
        bool owned;
        const char* places;  // the two client areas' top-left corners on the screen
    };
    // The configure dialog at 91,50 units from its owner's client area (or the
    // screen's corner), the change-password dialog at 8,16 from the configure
    // dialog's. Base units 6 x 13 at 96 dpi and 12 x 25 at 192; the owner's
    // client area starts 1 pixel in and 20 down at 96 dpi, 2 and 49 at 192.
    const Case cases[] = {
        {96, false, "configure 137,81; change 149,107"},
        {96, true, "configure 158,111; change 170,137"},
        {192, false, "configure 273,156; change 297,206"},
        {192, true, "configure 295,205; change 319,255"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dpi) + (c.owned ? " dpi, owned" : " dpi, unowned"));
        TemporaryDirectory dir;
        Scenario scenario = configure(dir, "1");
        scenario.headless.dotsPerInch = c.dpi;
        // The screen grows with the resolution, to 1280 by 960 at 192 dpi, so that the doubled
        // dialog keeps its room and is not pushed from its place.
        scenario.headless.screen = {640 * c.dpi / 96, 480 * c.dpi / 96};
        if (c.owned) scenario.headless.activeWindow = platform::Rect::fromSize({20, 10}, {400, 300});
        auto noteClient = [](const char* name) {
            platform::WindowManager& manager = platform::WindowManager::instance();
            const platform::Rect client = manager.clientBounds(*manager.find(platform::WindowHandle{GetActiveWindow()}));
            note(std::string(name) + " " + std::to_string(client.left) + "," + std::to_string(client.top));
        };
        scenario.steps.emplace_back(100, [noteClient] { noteClient("configure"); });
        scenario.script = "wait 200\nkey Tab\nkey Tab\nkey Space\nwait 200\nkey Escape\nkey Escape\n";
        scenario.steps.emplace_back(300, [noteClient] { noteClient("change"); });
        Outcome outcome = runScenario(scenario);
        EXPECT_EQ(outcome.status, 1);
        std::string places;
        for (const std::string& line : outcome.notes) places += (places.empty() ? "" : "; ") + line;
        EXPECT_EQ(places, c.places);
    }
}

TEST(ConfigureDialog, AnOwnerNearTheScreensEdgeLeavesTheDialogOnTheScreen) {
    TemporaryDirectory dir;
    Scenario scenario = configure(dir, "0");
    // From this owner the template's place would be 500 + 1 + 137 = 638 across and 400 + 20 + 81 =
    // 501 down, below a screen 480 high, so the dialog has to be moved to fit.
    scenario.headless.activeWindow = platform::Rect::fromSize({500, 400}, {300, 200});
    scenario.script = "wait 200\nkey Escape\n";
    scenario.steps.emplace_back(100, [] {
        RECT r;
        GetWindowRect(GetActiveWindow(), &r);
        note(std::to_string(r.right <= 640 && r.bottom <= 480 && r.left >= 0 && r.top >= 0));
    });
    EXPECT_EQ(runScenario(scenario).notes, std::vector<std::string>{"1"});
}

TEST(ConfigureDialog, F1DoesNothing) {
    TemporaryDirectory dir;
    Scenario scenario = configure(dir, "1");
    // Presses F1 with the focus on OK, on Cancel and on the check box.
    scenario.script = "wait 200\nkey F1\nkey Tab\nkey F1\nkey Shift+Tab\nkey Shift+Tab\nkey F1\nwait 200\nkey Escape\n";
    Outcome outcome = runScenario(scenario);
    EXPECT_EQ(outcome.status, 1);
    size_t posted = 0;
    // Counts the calls that begin with this text: 0x0100 is the dialog, and message numbers from
    // 0xC000 up are those of registered messages.
    for (const std::string& line : outcome.calls("PostMessage"))
        posted += line.rfind("PostMessage(0x0100, 0xC000", 0) == 0;
    EXPECT_EQ(posted, 3u) << "the filter posts to the dialog";
    EXPECT_TRUE(outcome.calls("WinHelp").empty());
    EXPECT_TRUE(outcome.calls("MessageBox").empty());
    EXPECT_TRUE(outcome.hasCall("DialogBox(0x0A11, #2003, 0x0000, proc) -> 0"));
}
