// The dialog manager: focus and tab order, the dialog's own keys, the edit's
// keys, buttons, the system menu and message boxes, driven by scripted input.
#include <gtest/gtest.h>

#include "platform/api/platform.h"
#include "platform/user/compositor.h"
#include "platform/headless/headless_backend.h"
#include "platform/user/dialog_manager.h"
#include "platform/user/window_manager.h"
#include "tests/support/headless_session.h"

namespace {

// Drives one hand-built dialog, and some message boxes and plain windows, with keys, clicks and
// calls scheduled on the headless backend's clock. Most tests queue their input, then call
// runTestDialog, which creates an owner and the dialog and blocks in the modal loop until a last
// step ends it. RecordingDialogProc turns button and system commands into text in the shared
// events list, and steps add what they observe, so one comparison checks both the effects and
// their order. The procedure never ends the dialog itself, so one run can press OK, Cancel and
// Close one after the other.
std::vector<std::string> events;
HWND running = 0;
// When true, the procedure notes system commands and claims them as handled, so their usual effect
// does not follow: Alt+F4 is then noted as "system 0xF060" and gives no "command 2".
bool recordSystemCommands = false;

// Records the buttons' commands; the edit's notifications have a test of their own.
BOOL CALLBACK RecordingDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) running = dialog;
    // The high word of lParam tells a click from an edit's notification, which also arrives as
    // WM_COMMAND.
    if (message == WM_COMMAND && HIWORD(lParam) == BN_CLICKED) events.push_back("command " + std::to_string(wParam));
    // Alt+Space's own command opens the menu, and is left to the dialog.
    if (message == WM_SYSCOMMAND && recordSystemCommands && wParam != SC_KEYMENU) {
        char text[24];
        std::snprintf(text, sizeof text, "system 0x%04X", wParam);
        events.push_back(text);
        // TRUE keeps the command from the default handling; everything else gets FALSE and takes
        // its normal course.
        return TRUE;
    }
    return FALSE;
}

// Adds the two styles each control needs to be a shown child. The place is in pixels of the
// dialog's client area, since no template is converted here.
platform::DialogItemLayout item(INT id, const char* className, DWORD style, int x, int y, int width, int height,
                                const char* text) {
    return {id, className, static_cast<DWORD>(style | WS_CHILD | WS_VISIBLE),
            platform::Rect::fromSize({x, y}, {width, height}), text};
}

// The order of the items matters. It is the tab order, the label stands right before the edit so
// that Alt+N leads there, and the password test reaches the edit as items[1]. Button 13 is
// disabled to show that Tab and its letter pass it by.
platform::DialogLayout testDialog() {
    platform::DialogLayout layout;
    layout.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    layout.bounds = platform::Rect::fromSize({100, 100}, {300, 200});
    layout.caption = "Test";
    layout.items = {
        item(10, "STATIC", SS_LEFT, 10, 10, 60, 20, "&Name:"),
        item(11, "EDIT", WS_BORDER | WS_TABSTOP, 80, 10, 120, 20, ""),
        item(12, "BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, 10, 40, 100, 20, "&Check"),
        item(IDOK, "BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, 10, 100, 60, 23, "OK"),
        item(IDCANCEL, "BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 80, 100, 60, 23, "Cancel"),
        item(13, "BUTTON", BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, 150, 100, 60, 23, "&Disabled"),
        item(14, "BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 220, 100, 60, 23, "&Apply"),
    };
    return layout;
}

void script(platform::HeadlessBackend& backend, uint64_t at, const std::string& lines) {
    testing_support::scriptAt(backend, at, lines);
}

void step(platform::HeadlessBackend& backend, uint64_t at, std::function<void()> call) {
    testing_support::stepAt(backend, at, std::move(call));
}

void noteFocusAndText() {
    char text[64];
    // The text is always that of edit 11, wherever the focus is, so one entry shows both where the
    // focus went and that the edit kept its text.
    GetDlgItemText(running, 11, text, sizeof text);
    events.push_back("focus " + std::to_string(GetWindowWord(GetFocus(), GWW_ID)) + " text '" + text + "'");
}

// Runs the test dialog over an owner window, with input as scripted; the
// dialog ends at `end` ms.
INT runTestDialog(platform::HeadlessBackend& backend, uint64_t end) {
    WNDCLASS wndClass{};
    wndClass.lpfnWndProc = DefWindowProc;
    wndClass.lpszClassName = "Owner";
    RegisterClass(&wndClass);
    HWND owner = CreateWindowEx(0, "Owner", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, 0, 0, 0, NULL);
    // The end must lie after all other scheduled times. The 7 is neither a button's id nor the
    // -100 of a failed creation, so a result of 7 means this step ended the dialog.
    step(backend, end, [] { EndDialog(running, 7); });
    HWND dialog =
        platform::createDialog(testDialog(), platform::WindowHandle{owner}, RecordingDialogProc, platform::programInstance).raw();
    if (dialog == 0) return -100;
    // The queued keys and steps are played in here; nothing after this line runs until EndDialog.
    INT result = platform::runModalDialog(platform::WindowHandle{dialog}, platform::WindowHandle{owner});
    // Added after the loop, so this is the last entry of each list made through this function. It
    // shows that the owner takes input again and that the dialog's handle is no longer a window.
    events.push_back("owner enabled " + std::to_string(IsWindowEnabled(owner)) + ", dialog gone " +
                     std::to_string(!IsWindow(dialog)));
    return result;
}

}  // namespace

TEST(DialogKeys, TabEnterEscapeAndMnemonicsMoveTheFocusAndPressButtons) {
    platform::HeadlessBackend& backend = testing_support::startHeadless();
    script(backend, 100, "type hello\n");
    step(backend, 150, noteFocusAndText);
    // "hello" loses its h at the front and its o at the end. Left then puts the caret between the
    // two l's, so X makes "elXl".
    script(backend, 200, "key Home\nkey Delete\nkey End\nkey BackSpace\nkey Left\ntype X\n");
    step(backend, 250, noteFocusAndText);
    // Space both presses the box and flips it: "command 12" comes first, then the step reads the
    // state as 1.
    script(backend, 300, "key Tab\nkey Space\n");  // the check box
    step(backend, 350,
         [] { events.push_back("checked " + std::to_string(SendDlgItemMessage(running, 12, BM_GETCHECK, 0, 0))); });
    script(backend, 400, "key Tab\nkey Tab\nkey Tab\n");  // OK, Cancel, past Disabled to Apply
    step(backend, 450, noteFocusAndText);
    // Enter presses the focused button, Apply, and not the default one: "command 14".
    script(backend, 500, "key Return\n");       // a focused push button
    // Tabbing into the edit selects all its text, so Z replaces "elXl" instead of being added to
    // it.
    script(backend, 600, "key Tab\ntype Z\n");  // round to the edit, all selected
    step(backend, 650, noteFocusAndText);
    // Going back from the first tab stop wraps round to the last, Apply.
    script(backend, 700, "key Shift+Tab\n");
    step(backend, 750, noteFocusAndText);
    // A label cannot take the focus, so its letter passes it on to the edit. Enter in the edit
    // then presses the default button, OK: "command 1".
    script(backend, 800, "key Alt+N\nkey Return\n");  // the label's control; Enter in the edit
    // Makes Apply the default button, so the next Enter in the edit gives "command 14" where the
    // last gave "command 1".
    step(backend, 850, [] { SendMessage(running, DM_SETDEFID, 14, 0); });
    // After that Enter, Escape gives Cancel's "command 2" and Alt+C presses the check box,
    // "command 12". Alt+D names a disabled button and adds nothing.
    script(backend, 900, "key Return\nkey Escape\nkey Alt+C\nkey Alt+D\n");
    int result = runTestDialog(backend, 1000);
    EXPECT_EQ(result, 7);
    const std::vector<std::string> expected = {
        "focus 11 text 'hello'",
        "focus 11 text 'elXl'",
        "command 12",
        "checked 1",
        "focus 14 text 'elXl'",
        "command 14",
        "focus 11 text 'Z'",
        "focus 14 text 'Z'",
        "command 1",
        "command 14",
        "command 2",
        "command 12",
        "owner enabled 1, dialog gone 1",
    };
    EXPECT_EQ(events, expected);
}

TEST(DialogMouse, AClickPressesAButtonOnlyWhenReleasedOverIt) {
    platform::HeadlessBackend& backend = testing_support::startHeadless();
    // The client area starts 5 pixels in and 24 down: the modal frame and the caption bar.
    script(backend, 100, "move 215 235\npress left\n");  // Cancel at (80, 100) in the client area
    // With the client area at (105, 124) this is (25, 46) in it, inside the check box, which spans
    // 10 to 110 across and 40 to 60 down.
    script(backend, 200, "move 130 170\npress left\n");  // the check box
    // The button goes down at (40, 111) in the client area, on OK, and comes up at (400, 400),
    // outside the dialog. The events are injected one by one so that the two places can differ; no
    // "command 1" may follow.
    step(backend, 300, [] {
        auto& b = static_cast<platform::HeadlessBackend&>(platform::Session::backend());
        b.inject(platform::InputEvent{
            platform::InputEvent::Kind::ButtonDown, {145, 235}, platform::MouseButton::Left, 0, 0, 0});
        b.inject(platform::InputEvent{
            platform::InputEvent::Kind::ButtonUp, {400, 400}, platform::MouseButton::Left, 0, 0, 0});
    });
    int result = runTestDialog(backend, 500);
    EXPECT_EQ(result, 7);
    EXPECT_EQ(events, (std::vector<std::string>{"command 2", "command 12", "owner enabled 1, dialog gone 1"}));
}

TEST(SystemMenu, AltSpaceOpensItAndCloseWorksUnlessGreyed) {
    platform::HeadlessBackend& backend = testing_support::startHeadless();
    script(backend, 100, "key Alt+Space\n");
    // Three windows are up: the owner, the dialog and the open menu, which is a top-level window
    // of its own.
    step(backend, 150, [] {
        events.push_back("windows up " + std::to_string(platform::WindowManager::instance().visibleTopLevels().size()));
    });
    // Enter straight after the opening chooses Close, which reaches a dialog as the command
    // IDCANCEL, 2. The procedure only notes it, so the dialog stays up for the steps below.
    script(backend, 200, "key Return\n");  // Close: IDCANCEL
    script(backend, 300, "key Alt+F4\n");  // Close again
    step(backend, 400, [] { EnableMenuItem(GetSystemMenu(running, FALSE), SC_CLOSE, MF_GRAYED); });
    script(backend, 500, "key Alt+F4\nkey Alt+Space\nkey Return\n");  // greyed: nothing
    // TRUE discards the changed menu and brings the standard one back, with Close enabled again.
    step(backend, 600, [] { GetSystemMenu(running, TRUE); });
    // Escape only closes the menu and does not count as the dialog's Cancel, so this line adds one
    // "command 2", the Alt+F4's.
    script(backend, 700, "key Alt+Space\nkey Escape\nkey Alt+F4\n");  // reverted: Alt+F4 works again
    int result = runTestDialog(backend, 800);
    EXPECT_EQ(result, 7);
    // The three commands come from the keys at 200, 300 and 700; those at 500 leave no entry.
    const std::vector<std::string> expected = {"windows up 3", "command 2", "command 2", "command 2",
                                               "owner enabled 1, dialog gone 1"};
    EXPECT_EQ(events, expected);
}

TEST(SystemMenu, AnEntrysLetterChoosesIt) {
    platform::HeadlessBackend& backend = testing_support::startHeadless();
    // Without this a chosen entry would be carried out rather than noted, and Close would show up
    // as "command 2".
    recordSystemCommands = true;
    struct Case {
        const char* keys;  // typed once the menu is open
        const char* chosen;
    };
    const Case cases[] = {
        {"key C\n", "system 0xF060"},
        {"key Shift+C\n", "system 0xF060"},
        {"key W\n", "system 0xF130"},
        {"key M\nkey Escape\n", ""},  // Move is greyed: the menu stays open until Escape
        {"key X\nkey Escape\n", ""},  // no entry has the letter
    };
    // Each case has 100 ms to itself: the first has its keys at 100 and its marker at 150, and the
    // second starts at 200.
    uint64_t at = 100;
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        script(backend, at, std::string("key Alt+Space\n") + c.keys);
        // The step runs long after this loop has ended, so it holds a copy of the case. Its marker
        // closes the case's entries, so a command that came from the wrong case, or from one that
        // should choose nothing, breaks the comparison.
        step(backend, at + 50, [c] { events.push_back(std::string("after ") + c.keys); });
        if (*c.chosen != '\0') expected.push_back(c.chosen);
        expected.push_back(std::string("after ") + c.keys);
        at += 100;
    }
    runTestDialog(backend, at);
    expected.push_back("owner enabled 1, dialog gone 1");
    EXPECT_EQ(events, expected);
}

TEST(MessageBox, IsDismissedWithOKAndGivesIDOK) {
    platform::HeadlessBackend& backend = testing_support::startHeadless();
    // Each MessageBox call below blocks until its box is dismissed, so the three scripts serve the
    // three boxes in turn.
    script(backend, 100, "key Return\n");
    script(backend, 200, "key Escape\n");
    script(backend, 300, "key F2\nkey Space\n");
    WNDCLASS wndClass{};
    wndClass.lpfnWndProc = DefWindowProc;
    wndClass.lpszClassName = "Owner";
    RegisterClass(&wndClass);
    HWND owner = CreateWindowEx(0, "Owner", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, 0, 0, 0, NULL);
    EXPECT_EQ(MessageBox(owner, "One.\n\nTwo.", "Caption", MB_OK | MB_ICONHAND), IDOK);
    // The box has no Cancel button, so Escape also gives IDOK.
    EXPECT_EQ(MessageBox(owner, "Escape.", "", MB_OK | MB_ICONEXCLAMATION), IDOK);
    EXPECT_EQ(MessageBox(owner, "Space.", "", MB_OK), IDOK);
    // The boxes disabled the owner while they were up; after the last one it must take input and
    // be active again.
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
}

// Each call has a different bad argument: a template id, the procedure, then the instance. No
// input is scheduled, since none of them may get as far as a modal loop.
TEST(DialogBox, AMissingTemplateOrProcedureGivesMinusOne) {
    testing_support::startHeadless();
    EXPECT_EQ(DialogBox(platform::programInstance.raw(), MAKEINTRESOURCE(4242), 0, RecordingDialogProc), -1);
    EXPECT_EQ(DialogBox(platform::programInstance.raw(), MAKEINTRESOURCE(2001), 0, NULL), -1);
    EXPECT_EQ(DialogBox(0x7777, MAKEINTRESOURCE(2001), 0, RecordingDialogProc), -1);
}

TEST(DialogTrace, KeysTypedIntoAPasswordEditShowNoKey) {
    platform::HeadlessBackend& backend = testing_support::startHeadless();
    platform::DialogLayout layout = testDialog();
    // Relies on the edit being the second item of testDialog.
    layout.items[1].style |= ES_PASSWORD;
    step(backend, 100, [] {
        testing_support::TraceRecorder trace;
        HWND edit = GetDlgItem(running, 11);
        SendMessage(edit, WM_CHAR, 'q', 0);
        // Both characters go to the same edit, and only the focus changes between them. The trace
        // hides q, sent while the password edit has the focus, and shows r as 0x0072 once the
        // check box has it.
        SetFocus(GetDlgItem(running, 12));
        SendMessage(edit, WM_CHAR, 'r', 0);
        char text[8];
        GetDlgItemText(running, 11, text, sizeof text);
        // Replaces whatever was noted before, so the list holds the two traced SendMessage lines
        // and then the edit's text, three entries in all.
        events = trace.calls("SendMessage");
        events.push_back(text);
        EndDialog(running, 0);
    });
    HWND dialog = platform::createDialog(layout, platform::WindowHandle{}, RecordingDialogProc, platform::programInstance).raw();
    ASSERT_NE(dialog, 0);
    platform::runModalDialog(platform::WindowHandle{dialog}, platform::WindowHandle{});
    ASSERT_EQ(events.size(), 3u);
    EXPECT_NE(events[0].find(", 0x0102, <hidden>, <hidden>)"), std::string::npos) << events[0];
    EXPECT_NE(events[1].find(", 0x0102, 0x0072, 0x00000000)"), std::string::npos) << events[1];
    // Hiding a key concerns the trace alone: both characters reached the edit.
    EXPECT_EQ(events[2], "qr");
}

TEST(SystemCommands, NextAndPreviousWindowSwitchAmongTheProgramsOwnWindows) {
    platform::HeadlessBackend& backend = testing_support::startHeadless();
    WNDCLASS wndClass{};
    wndClass.lpfnWndProc = DefWindowProc;
    wndClass.lpszClassName = "Plain";
    RegisterClass(&wndClass);
    HWND first = CreateWindowEx(0, "Plain", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, 0, NULL);
    HWND second = CreateWindowEx(0, "Plain", "", WS_POPUP | WS_VISIBLE, 50, 50, 100, 100, 0, 0, 0, NULL);
    EXPECT_EQ(GetActiveWindow(), second);
    // The window created last is active. With only two windows, next leads to the first and
    // previous leads back to the second.
    SendMessage(second, WM_SYSCOMMAND, SC_NEXTWINDOW, 0);
    EXPECT_EQ(GetActiveWindow(), first);
    SendMessage(first, WM_SYSCOMMAND, SC_PREVWINDOW, 0);
    EXPECT_EQ(GetActiveWindow(), second);
    SendMessage(second, WM_SYSCOMMAND, SC_TASKLIST, 0);
    EXPECT_EQ(GetActiveWindow(), second) << "no task list to switch to";

    // With a modal dialog up its owner takes no input, so there is nowhere to go.
    step(backend, 100, [] {
        SendMessage(running, WM_SYSCOMMAND, SC_NEXTWINDOW, 0);
        events.push_back("active is the dialog " + std::to_string(GetActiveWindow() == running));
        EndDialog(running, 0);
    });
    HWND dialog =
        platform::createDialog(testDialog(), platform::WindowHandle{second}, RecordingDialogProc, platform::programInstance).raw();
    // Hidden before the modal loop runs the step, so that the only other window of the program is
    // the disabled owner. Left visible, the first window would be a place to switch to.
    ShowWindow(first, SW_HIDE);
    platform::runModalDialog(platform::WindowHandle{dialog}, platform::WindowHandle{second});
    EXPECT_EQ(events, std::vector<std::string>{"active is the dialog 1"});
    EXPECT_EQ(GetActiveWindow(), second);
}

TEST(SystemKeys, AltEscapeShiftAndCtrlSendTheirSystemCommands) {
    platform::HeadlessBackend& backend = testing_support::startHeadless();
    recordSystemCommands = true;
    // In turn these are next window, previous window, task list and close. The procedure claims
    // each one, so the active window stays as it is and the next key still reaches the dialog.
    script(backend, 100, "key Alt+Escape\nkey Alt+Shift+Escape\nkey Ctrl+Escape\nkey Alt+F4\n");
    runTestDialog(backend, 200);
    const std::vector<std::string> expected = {"system 0xF040", "system 0xF050", "system 0xF130", "system 0xF060",
                                               "owner enabled 1, dialog gone 1"};
    EXPECT_EQ(events, expected);
}

TEST(DialogLook, TheDefaultRingFollowsTheFocusAmongPushButtons) {
    platform::HeadlessBackend& backend = testing_support::startHeadless();
    // A default button's second ring makes the pixel inside its outline black;
    // a plain one has its white highlight there. OK is at (10, 100) and
    // Cancel at (80, 100) in a client area that starts at (105, 124).
    auto ringed = [&backend](int left) {
        // Pending painting must be on the screen first. For OK the pixel read is (116, 226), for
        // Cancel (186, 226).
        platform::Compositor::instance().present();
        return backend.screen().pixel(105 + left + 1, 124 + 100 + 2) == 0;
    };
    auto note = [&](const char* when) {
        events.push_back(std::string(when) + ": OK " + std::to_string(ringed(10)) + ", Cancel " +
                         std::to_string(ringed(80)));
    };
    step(backend, 100, [&] { note("edit focused"); });
    // Cancel takes the ring from OK because a focused push button is the one Enter would press.
    script(backend, 200, "key Tab\nkey Tab\nkey Tab\n");  // check box, OK, Cancel
    step(backend, 300, [&] { note("Cancel focused"); });
    // With the focus in the edit no push button has it, so the ring goes back to OK, the dialog's
    // default.
    script(backend, 400, "key Tab\nkey Tab\n");  // Apply, then round to the edit
    step(backend, 500, [&] { note("edit again"); });
    runTestDialog(backend, 600);
    const std::vector<std::string> expected = {"edit focused: OK 1, Cancel 0", "Cancel focused: OK 0, Cancel 1",
                                               "edit again: OK 1, Cancel 0", "owner enabled 1, dialog gone 1"};
    EXPECT_EQ(events, expected);
}

// The controls' and the default procedure's own doings (a click focusing a
// control, a background erased, WM_CLOSE destroying) use the platform's
// internal forms: the trace keeps to the calls the program made itself.
TEST(DialogTrace, TheCoresOwnCallsLeaveNoLineOfTheirOwn) {
    platform::HeadlessBackend& backend = testing_support::startHeadless();
    step(backend, 100, [] {
        WNDCLASS wndClass{};
        wndClass.lpfnWndProc = DefWindowProc;
        wndClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wndClass.lpszClassName = "Spare";
        RegisterClass(&wndClass);
        testing_support::TraceRecorder trace;
        // Sent straight to the control, so (5, 5) counts from the control's own corner and no
        // pointer has to move.
        SendMessage(GetDlgItem(running, 11), WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
        const bool editFocused = GetFocus() == GetDlgItem(running, 11);
        SendMessage(GetDlgItem(running, 14), WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
        // Completes the click, so the procedure notes a command for Apply; the assignment to
        // events below drops it again.
        SendMessage(GetDlgItem(running, 14), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        const bool buttonFocused = GetFocus() == GetDlgItem(running, 14);
        HWND spare = CreateWindowEx(0, "Spare", "", WS_POPUP | WS_VISIBLE, 0, 0, 40, 30, 0, 0, 0, NULL);
        HDC hdc = GetDC(spare);
        // The default procedure fills the window with the class's white brush and answers 1 for
        // having erased it.
        const LRESULT erased = SendMessage(spare, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0);
        ReleaseDC(spare, hdc);
        // The default procedure destroys the window on WM_CLOSE, so its handle must be invalid in
        // the check that follows.
        SendMessage(spare, WM_CLOSE, 0, 0);
        events = {"edit focused " + std::to_string(editFocused), "button focused " + std::to_string(buttonFocused),
                  "spare erased " + std::to_string(erased), "spare gone " + std::to_string(!IsWindow(spare))};
        // The step makes none of these four calls itself while the trace is on, so a line found
        // for one would come from the platform's own work. It would be added to events and break
        // the comparison.
        for (const char* internal : {"SetFocus", "GetClientRect", "DestroyWindow", "GetSystemMetrics"}) {
            for (const std::string& line : trace.calls(internal)) events.push_back(line);
        }
        EndDialog(running, 0);
    });
    HWND dialog = platform::createDialog(testDialog(), platform::WindowHandle{}, RecordingDialogProc, platform::programInstance).raw();
    ASSERT_NE(dialog, 0);
    platform::runModalDialog(platform::WindowHandle{dialog}, platform::WindowHandle{});
    EXPECT_EQ(events,
              (std::vector<std::string>{"edit focused 1", "button focused 1", "spare erased 1", "spare gone 1"}));
}
