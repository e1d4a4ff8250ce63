// What dialogs tell their procedure and how they stand on the screen: the
// edits' notifications, the caption of a dialog that sets its own focus, the
// check box's state, and another program's active window as a dialog's owner.
#include <gtest/gtest.h>

#include "platform/api/platform.h"
#include "platform/user/compositor.h"
#include "platform/headless/headless_backend.h"
#include "platform/look/look_colors.h"
#include "platform/user/dialog_manager.h"
#include "platform/user/window_manager.h"
#include "tests/support/headless_session.h"

using testing_support::scriptAt;
using testing_support::stepAt;

namespace {

// Runs small modal dialogs on the headless backend and checks what their procedure hears and what
// the screen shows. A test first schedules keys and calls at given milliseconds, then enters
// runDialog, which blocks until a scheduled step calls EndDialog, so whatever has to happen while
// the dialog is up must be queued beforehand. NotedDialogProc and the steps append to the shared
// events list in the order things happen, and the test compares that list afterwards. The steps
// reach the dialog through running, which the procedure fills in when the dialog opens.
std::vector<std::string> events;
HWND running = 0;
INT focusInInit = 0;

// BN_CLICKED falls to the default, and so would any edit code not named above it.
const char* notification(WORD code) {
    switch (code) {
        case EN_CHANGE: return "change";
        case EN_SETFOCUS: return "setfocus";
        case EN_KILLFOCUS: return "killfocus";
        default: return "clicked";
    }
}

// Both ways out of WM_INITDIALOG return FALSE. With focusInInit at 0 no focus has been set by
// then, and the caption test still expects the first tab stop, 11, to have it.
BOOL CALLBACK NotedDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        running = dialog;
        if (focusInInit != 0) {
            SetFocus(GetDlgItem(dialog, focusInInit));
            return FALSE;
        }
    }
    // The control's id is in wParam and the notification code in the high word of lParam, so a
    // change in the first edit is noted as "11 change".
    if (message == WM_COMMAND) events.push_back(std::to_string(wParam) + " " + notification(HIWORD(lParam)));
    return FALSE;
}

// The order is the tab order: Tab leads from 11 to 12. Places and sizes are in dialog units, not
// pixels.
const DIALOGITEM items[] = {
    {11, "EDIT", WS_BORDER | WS_TABSTOP, 4, 4, 60, 12, ""},
    {12, "EDIT", WS_BORDER | WS_TABSTOP, 4, 20, 60, 12, ""},
    {13, "BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, 4, 36, 60, 10, "On"},
    {IDOK, "BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, 4, 50, 40, 14, "OK"},
};

// The result points at the items array, which has static storage, so it stays valid after the
// return.
DIALOGRESOURCE dialogAt(INT x, INT y) {
    return DIALOGRESOURCE{1,
                          WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                          x,
                          y,
                          100,
                          70,
                          "Noted",
                          "MS Sans Serif",
                          8,
                          items,
                          sizeof(items) / sizeof(items[0])};
}

// An owner of 0 means none. The -100 marks a dialog that could not be created and differs from the
// 0 the steps here pass to EndDialog.
INT runDialog(const DIALOGRESOURCE& resource, HWND owner) {
    const platform::WindowHandle ownerWindow{owner};
    const platform::WindowHandle dialog = platform::createDialog(platform::dialogFromTemplate(resource, ownerWindow),
                                                                 ownerWindow, NotedDialogProc, platform::programInstance);
    return !dialog.none() ? platform::runModalDialog(dialog, ownerWindow) : -100;
}

// The caption bar's colour just right of the system-menu box.
platform::Color captionColour(platform::HeadlessBackend& backend, HWND window) {
    // Painting has to reach the screen before the pixel is read. For a window at (100, 80) the
    // pixel is (130, 92).
    platform::Compositor::instance().present();
    RECT r;
    GetWindowRect(window, &r);
    return backend.screen().pixel(r.left + 30, r.top + 12);
}

}  // namespace

TEST(EditNotifications, ChangesAndFocusReachTheDialogAsCommands) {
    platform::HeadlessBackend& backend = testing_support::startHeadless();
    stepAt(backend, 50, [] { events.clear(); });  // what the opening sent is not looked at here
    // Three changes come of this: a, b and the first BackSpace. Home and Left only move the caret,
    // and the second BackSpace finds nothing before it.
    scriptAt(backend, 100, "type ab\nkey BackSpace\nkey Home\nkey Left\nkey BackSpace\n");
    // Queued ahead of the Tab of the same millisecond, so the separator lands before the focus
    // notifications.
    stepAt(backend, 200, [] { events.push_back("--"); });
    scriptAt(backend, 200, "key Tab\n");
    stepAt(backend, 300, [] {
        events.push_back("--");
        SetDlgItemText(running, 12, "");  // empty already: still a change
        SetDlgItemText(running, 11, "xyz");
        SendDlgItemMessage(running, 12, EM_LIMITTEXT, 1, 0);
        events.push_back("--");
    });
    scriptAt(backend, 300, "type pq\nkey Delete\n");  // one character fits; Delete at the end changes nothing
    // Ending the dialog takes the focus from edit 12, which gives the last "12 killfocus".
    stepAt(backend, 400, [] { EndDialog(running, 0); });
    runDialog(dialogAt(10, 10), 0);
    const std::vector<std::string> expected = {
        "11 change", "11 change", "11 change", "--", "11 killfocus", "12 setfocus",
        "--",        "12 change", "11 change", "--", "12 change",    "12 killfocus",
    };
    EXPECT_EQ(events, expected);
}

TEST(DialogCaption, ADialogThatSetsTheFocusInItsOpeningIsShownActive) {
    for (INT focus : {0, 12}) {
        SCOPED_TRACE(focus);
        // Initialised in the first round only, so both rounds share one backend. Being static, it
        // can also be used in the steps' lambdas without a capture.
        static platform::HeadlessBackend& backend = testing_support::startHeadless();
        focusInInit = focus;
        // The second round goes on with the same backend, so its step needs a later time: 100 for
        // focus 0, 1300 for focus 12.
        stepAt(backend, 100 + 100 * focus, [] {
            events.push_back("focus " + std::to_string(GetWindowWord(GetFocus(), GWW_ID)) + " caption " +
                             std::to_string(captionColour(backend, running) == platform::look::activeCaption));
            EndDialog(running, 0);
        });
        events.clear();
        runDialog(dialogAt(10, 10), 0);
        // Looks for the entry that begins with "focus"; the edits' own "11 setfocus" begins with
        // the id and is passed over.
        auto noted = std::find_if(events.begin(), events.end(), [](auto& e) { return e.rfind("focus", 0) == 0; });
        ASSERT_NE(noted, events.end());
        EXPECT_EQ(*noted, focus == 0 ? "focus 11 caption 1" : "focus 12 caption 1");
    }
}

TEST(CheckDlgButton, SetsTheStateAClickThenFlips) {
    platform::HeadlessBackend& backend = testing_support::startHeadless();
    stepAt(backend, 100, [] {
        // Any state but 0 checks a two-state box: 2 is read back as 1.
        CheckDlgButton(running, 13, 2);
        events.push_back("checked " + std::to_string(SendDlgItemMessage(running, 13, BM_GETCHECK, 0, 0)));
        // Space goes to the control with the focus, so the check box must have it before the key
        // at 150.
        SetFocus(GetDlgItem(running, 13));
    });
    scriptAt(backend, 150, "key Space\n");
    stepAt(backend, 200, [] {
        events.push_back("checked " + std::to_string(SendDlgItemMessage(running, 13, BM_GETCHECK, 0, 0)));
        CheckDlgButton(running, 13, 0);
        CheckDlgButton(running, 99, 1);  // no such control: nothing happens
        events.push_back("checked " + std::to_string(SendDlgItemMessage(running, 13, BM_GETCHECK, 0, 0)));
        EndDialog(running, 0);
    });
    runDialog(dialogAt(10, 10), 0);
    std::vector<std::string> clicks;
    for (const std::string& e : events) {
        // Keeps the states read and the check box's own commands; the edit's focus notifications
        // would otherwise stand among them.
        if (e.rfind("checked", 0) == 0 || e.rfind("13", 0) == 0) clicks.push_back(e);
    }
    EXPECT_EQ(clicks, (std::vector<std::string>{"checked 1", "13 clicked", "checked 0", "checked 0"}));
}

// The counterpart of the next test: with no activeWindow option and no window created, there is no
// handle to give a dialog as its owner.
TEST(ForeignOwner, WithoutOneNothingIsActive) {
    testing_support::startHeadless();
    EXPECT_EQ(GetActiveWindow(), 0);
}

TEST(ForeignOwner, AnotherProgramsWindowIsActiveOwnsTheDialogAndGetsActivationBack) {
    platform::HeadlessOptions options;
    options.activeWindow = platform::Rect::fromSize({100, 80}, {300, 200});
    // Static so that the step below can use it while capturing only foreign.
    static platform::HeadlessBackend& backend = testing_support::startHeadless(options);
    const HWND foreign = GetActiveWindow();
    ASSERT_NE(foreign, 0);
    platform::Window* window = platform::WindowManager::instance().find(platform::WindowHandle{foreign});
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->foreign);
    EXPECT_EQ(captionColour(backend, foreign), platform::look::activeCaption);
    EXPECT_EQ(backend.screen().pixel(100 + 150, 80 + 120), platform::look::white) << "its client area is white";

    stepAt(backend, 100, [foreign] {
        platform::WindowManager& manager = platform::WindowManager::instance();
        const platform::Rect client = manager.clientBounds(*manager.find(platform::WindowHandle{running}));
        // Ten dialog units are 15 pixels across and 16 down, from the owner's
        // client area to the dialog's: 1 pixel of border at the left, and the
        // caption bar of 20 pixels (its upper line is the border) at the top.
        events.push_back("client at " + std::to_string(client.left) + "," + std::to_string(client.top));
        // Read while the dialog is up: a modal dialog disables its owner and takes the active
        // caption from it, even when the owner belongs to another program.
        events.push_back("owner enabled " + std::to_string(IsWindowEnabled(foreign)) + ", caption active " +
                         std::to_string(captionColour(backend, foreign) == platform::look::activeCaption));
        EndDialog(running, 0);
    });
    runDialog(dialogAt(10, 10), foreign);
    // The client area is at 100 + 1 + 15 = 116 across and 80 + 20 + 16 = 116 down. The whole list
    // is compared, opening notifications included, so events has to be empty when the test starts.
    EXPECT_EQ(events, (std::vector<std::string>{"11 setfocus", "client at 116,116", "owner enabled 0, caption active 0",
                                                "11 killfocus"}));
    EXPECT_EQ(GetActiveWindow(), foreign);
    EXPECT_EQ(captionColour(backend, foreign), platform::look::activeCaption);
}

TEST(DialogPlace, ADialogIsKeptOnTheScreen) {
    platform::HeadlessOptions options;
    options.screen = {320, 240};
    testing_support::startHeadless(options);
    struct Case {
        INT x, y;
        int left, top;
    };
    // The place is the client area's: 30 units are 45 pixels across and 49
    // down, less 5 and 24 for the modal frame and the caption bar.
    for (const Case& c : {Case{400, 30, -1, 25}, Case{30, 400, 40, -1}, Case{500, 500, -1, -1}, Case{0, 0, 0, 0}}) {
        // Only the layout is computed and no window is made, so all the cases can share one
        // session.
        platform::DialogLayout layout = platform::dialogFromTemplate(dialogAt(c.x, c.y), platform::WindowHandle{});
        const platform::Rect& b = layout.bounds;
        // A -1 in the case means the dialog would stick out on that side and is moved back until
        // its far edge meets the screen's. For (400, 30) the left edge is 320 less the width,
        // while the top stays 49 - 24 = 25. For (0, 0) the frame would start at (-5, -24) and is
        // moved to 0, 0.
        EXPECT_EQ(b.left, c.left >= 0 ? c.left : 320 - b.width()) << c.x << "," << c.y;
        EXPECT_EQ(b.top, c.top >= 0 ? c.top : 240 - b.height()) << c.x << "," << c.y;
    }
}
