// WinHelp and the help window: which file and topic it shows, when it gives
// 0, and the window itself: its caption, scrolling, a second topic, closing,
// and use while a modal dialog is up.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/api/platform.h"
#include "platform/runtime/faults.h"
#include "platform/user/dialog_manager.h"
#include "platform/user/help_window.h"
#include "platform/user/window_manager.h"
#include "tests/support/headless_session.h"
#include "tests/support/run_command.h"

namespace {

using testing_support::scriptAt;
using testing_support::stepAt;

// A topic of 60 one-word paragraphs: 119 lines, far more than the window holds.
std::string longTopic(const char* header) {
    // A blank line follows each word and makes it a paragraph of its own. Shown, that is 60 lines
    // of text with 59 blank ones between them; the last blank line adds nothing.
    std::string text = std::string(header) + "\n";
    for (int i = 0; i < 60; ++i) text += "Paragraph" + std::to_string(i) + "\n\n";
    return text;
}

// A missing window gives a text no topic has as its title, so the comparison fails with a readable
// message instead of a null pointer being followed.
std::string captionOf(HWND hwnd) {
    platform::Window* window = platform::WindowManager::instance().find(platform::WindowHandle{hwnd});
    return window != nullptr ? window->text : "<no window>";
}

struct HelpFiles {
    testing_support::TemporaryDirectory settings;
    testing_support::TemporaryDirectory installed;
    platform::SessionOptions session() const {
        platform::SessionOptions options;
        options.settingsDirectory = settings.path();
        // The first data directory does not exist, so finding an installed file also shows that
        // the search goes on past a missing directory.
        options.dataDirectories = {installed.path() + "/missing", installed.path()};
        return options;
    }
};

TEST(WinHelp, GivesZeroWhenTheTopicCannotBeShown) {
    HelpFiles files;
    files.installed.write("good.hlp", "[1] Installed\nText.\n");
    files.installed.write("shadowed.hlp", "[1] Installed\nText.\n");
    // Text before the first topic makes this copy malformed, while the installed file of the same
    // name is good. WinHelp must stop at the first copy it finds and give 0.
    files.settings.write("shadowed.hlp", "stray text\n[1] Broken\nText.\n");
    files.settings.write("bad.hlp", "[1] A\n");
    ASSERT_EQ(::mkdir(files.settings.file("directory.hlp").c_str(), 0700), 0);
    testing_support::startHeadless({}, files.session());

    struct Case {
        const char* name;
        const char* file;
        UINT command;
        DWORD context;
    };
    const Case cases[] = {
        {"no such file anywhere", "absent.hlp", HELP_CONTEXT, 1},
        {"no such topic", "good.hlp", HELP_CONTEXT, 2},
        {"a malformed file", "bad.hlp", HELP_CONTEXT, 1},
        {"a broken copy in the settings directory is not passed over", "shadowed.hlp", HELP_CONTEXT, 1},
        {"a directory in place of the file", "directory.hlp", HELP_CONTEXT, 1},
        {"a path instead of a name", "../good.hlp", HELP_CONTEXT, 1},
        {"no name", nullptr, HELP_CONTEXT, 1},
        {"a command it does not know", "good.hlp", 0x0003, 1},
    };
    // The calls that must fail come before the one that succeeds, because an open help window
    // would spoil the checks for a zero handle.
    for (const Case& test : cases) {
        EXPECT_EQ(WinHelp(0, test.file, test.command, test.context), FALSE) << test.name;
        EXPECT_EQ(platform::helpWindow().raw(), 0) << test.name;
    }

    // The injected failure is used up by the next call: the same arguments give FALSE at first and
    // TRUE right after.
    platform::FaultInjector::failCall("WinHelp", 1);
    EXPECT_EQ(WinHelp(0, "good.hlp", HELP_CONTEXT, 1), FALSE) << "an injected failure";
    EXPECT_EQ(platform::helpWindow().raw(), 0);

    EXPECT_EQ(WinHelp(0, "good.hlp", HELP_CONTEXT, 1), TRUE) << "found among the installed files";
    EXPECT_EQ(captionOf(platform::helpWindow().raw()), "Installed");
}

TEST(WinHelp, TheSettingsDirectoryComesFirst) {
    HelpFiles files;
    files.installed.write("control.hlp", "[9000] Installed\nText.\n");
    files.settings.write("control.hlp", "[9000] The user's own\nText.\n");
    testing_support::startHeadless({}, files.session());
    testing_support::TraceRecorder trace;
    EXPECT_EQ(WinHelp(0, "control.hlp", HELP_CONTEXT, 9000), TRUE);
    EXPECT_EQ(captionOf(platform::helpWindow().raw()), "The user's own");
    // The whole list is compared, so the call must be traced exactly once, with its context in
    // decimal and its result after the arrow.
    EXPECT_EQ(trace.calls("WinHelp"), std::vector<std::string>{"WinHelp(0x0000, \"control.hlp\", 0x0001, 9000) -> 1"});
}

TEST(HelpWindow, ScrollsByKeysAndClicksTakesASecondTopicAndCloses) {
    HelpFiles files;
    files.settings.write("test.hlp", longTopic("[1] Long topic") + "[2] Short topic\nOne line.\n");
    platform::HeadlessBackend& backend = testing_support::startHeadless({}, files.session());
    ASSERT_EQ(WinHelp(0, "test.hlp", HELP_CONTEXT, 1), TRUE);
    const HWND help = platform::helpWindow().raw();
    ASSERT_NE(help, 0);
    EXPECT_EQ(captionOf(help), "Long topic");
    EXPECT_EQ(GetWindowWord(help, GWW_HWNDPARENT), 0) << "owned by nobody";
    EXPECT_EQ(GetActiveWindow(), help);
    EXPECT_EQ(GetWindowLong(help, GWL_STYLE) & WS_CHILD, 0);

    // Holds the first visible line after each action. The steps below are only queued here; they
    // run, and fill this list, once the message loop turns.
    std::vector<int> tops;
    auto note = [&tops] { tops.push_back(platform::helpWindowFirstLine()); };
    const char* keys[] = {"Down", "Down", "Up", "PageDown", "PageDown", "PageUp", "End", "Down", "Home", "Up"};
    uint64_t at = 100;
    // Each key is read back 10 after it is sent and the next follows 10 later: sent at 100, noted
    // at 110, next at 120. A note thus sees the effect of its own key alone.
    for (const char* key : keys) {
        scriptAt(backend, at, std::string("key ") + key + "\n");
        stepAt(backend, at + 10, note);
        at += 20;
    }
    // The scroll bar along the right of the client area, above the button row.
    platform::WindowManager& manager = platform::WindowManager::instance();
    const platform::Rect client = manager.clientBounds(*manager.find(platform::WindowHandle{help}));
    const platform::Rect close = manager.find(manager.childrenOf(platform::WindowHandle{help}).front())->bounds;
    // The points are worked out from the live layout, 5 in from the right edge, which lies within
    // the bar's width.
    const int barX = client.right - 5;
    const int barBottom = close.top - 7;  // the 4-unit margin above the button
    const std::string clicks[] = {
        "move " + std::to_string(barX) + " " + std::to_string(barBottom - 4),   // the down arrow
        "move " + std::to_string(barX) + " " + std::to_string(barBottom - 40),  // the track below the thumb
        "move " + std::to_string(barX) + " " + std::to_string(client.top + 4),  // the up arrow
    };
    for (const std::string& move : clicks) {
        scriptAt(backend, at, move + "\npress left\n");
        stepAt(backend, at + 10, note);
        at += 20;
    }
    HWND reused = 0;
    stepAt(backend, at, [&] {
        SetFocus(0);
        EXPECT_EQ(WinHelp(0, "test.hlp", HELP_CONTEXT, 2), TRUE);
        reused = platform::helpWindow().raw();
        note();
    });
    stepAt(backend, at + 20, [] { EXPECT_EQ(WinHelp(0, "test.hlp", HELP_QUIT, 0), TRUE); });
    stepAt(backend, at + 30, [] {
        EXPECT_EQ(WinHelp(0, "test.hlp", HELP_QUIT, 0), TRUE) << "nothing to close";
        // Ends the message loop below, which would otherwise go on waiting after the last step.
        PostQuitMessage(0);
    });
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    // 119 lines; the window holds 15 whole lines, so a page is 14 and the end is line 104.
    const std::vector<int> expected = {1, 2, 1, 15, 29, 15, 104, 104, 0, 0, 1, 15, 14, 0};
    // The keys account for the first ten values: one line at a time to 1, 2, 1, a page to 15 and
    // 29, back to 15, and End to 104, where another Down changes nothing. Home gives 0, and Up
    // stays there. The clicks and the second topic add the last four.
    EXPECT_EQ(tops, expected);
    EXPECT_EQ(reused, help) << "the second topic reuses the window";
    EXPECT_FALSE(IsWindow(help));
    EXPECT_EQ(platform::helpWindow().raw(), 0);
}

// A plain dialog procedure can capture nothing, so it leaves its window here for the steps, which
// are written before the dialog exists.
HWND runningDialog = 0;

BOOL CALLBACK PlainDialogProc(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) runningDialog = dialog;
    // FALSE leaves the message to the dialog manager's own handling.
    return FALSE;
}

TEST(HelpWindow, IsUsableWhileAModalDialogIsUpAndItsCloseButtonCloses) {
    HelpFiles files;
    files.settings.write("test.hlp", longTopic("[1] Long topic"));
    platform::HeadlessBackend& backend = testing_support::startHeadless({}, files.session());
    const platform::DialogLayout layout = testing_support::oneButtonDialog(IDOK, "OK");

    HWND help = 0;
    std::vector<std::string> seen;
    // The steps have to be queued before the dialog runs, because runModalDialog returns only when
    // the dialog has ended. This one therefore runs inside the modal loop.
    stepAt(backend, 100, [&] {
        EXPECT_EQ(WinHelp(runningDialog, "test.hlp", HELP_CONTEXT, 1), TRUE);
        help = platform::helpWindow().raw();
        platform::Window* window = platform::WindowManager::instance().find(platform::WindowHandle{help});
        platform::Window* dialog = platform::WindowManager::instance().find(platform::WindowHandle{runningDialog});
        EXPECT_GE(window->bounds.left, dialog->bounds.right) << "beside the dialog, not over it";
    });
    scriptAt(backend, 200, "key Down\nkey Down\n");
    stepAt(backend, 300, [&] {
        seen.push_back("active " + std::string(GetActiveWindow() == help ? "help" : "other") + ", line " +
                       std::to_string(platform::helpWindowFirstLine()));
        platform::Window* button =
            platform::WindowManager::instance().find(platform::WindowManager::instance().childrenOf(platform::WindowHandle{help}).front());
        const platform::Point middle{button->bounds.left + button->bounds.width() / 2,
                                     button->bounds.top + button->bounds.height() / 2};
        // A click needs both the press and the release. They are injected from within the step
        // because the button's place is known only once the window is open.
        for (auto kind : {platform::InputEvent::Kind::ButtonDown, platform::InputEvent::Kind::ButtonUp}) {
            backend.inject(platform::InputEvent{kind, middle, platform::MouseButton::Left, 0, 0, 0});
        }
    });
    stepAt(backend, 400, [&] {
        // Noted before EndDialog, so that it shows the Close button closing the help window and
        // leaving the dialog up.
        seen.push_back(std::string("help ") + (IsWindow(help) ? "open" : "closed") + ", dialog " +
                       (IsWindow(runningDialog) ? "open" : "closed"));
        // The 5 comes back as the result of runModalDialog below, which tells this ending from any
        // other.
        EndDialog(runningDialog, 5);
    });
    HWND dialog = platform::createDialog(layout, platform::WindowHandle{}, PlainDialogProc, platform::programInstance).raw();
    ASSERT_NE(dialog, 0);
    EXPECT_EQ(platform::runModalDialog(platform::WindowHandle{dialog}, platform::WindowHandle{}), 5);
    EXPECT_EQ(seen, (std::vector<std::string>{"active help, line 2", "help closed, dialog open"}));
}

}  // namespace

namespace {

TEST(HelpWindow, FollowsTheDisplayWhenItIsMovedAndSized) {
    HelpFiles files;
    files.settings.write("test.hlp", longTopic("[1] Long topic"));
    platform::HeadlessBackend& backend = testing_support::startHeadless({}, files.session());
    ASSERT_EQ(WinHelp(0, "test.hlp", HELP_CONTEXT, 1), TRUE);
    const HWND help = platform::helpWindow().raw();
    platform::WindowManager& manager = platform::WindowManager::instance();
    scriptAt(backend, 100, "key End\n");
    stepAt(backend, 200, [&] {
        // Stands for the display reporting that the user moved and sized the window, and names the
        // window it is about.
        platform::InputEvent reshaped;
        reshaped.kind = platform::InputEvent::Kind::Reshaped;
        reshaped.window = help;
        reshaped.position = {30, 40};
        reshaped.size = {400, 400};
        backend.inject(reshaped);
    });
    stepAt(backend, 300, [] { PostQuitMessage(0); });
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    platform::Window* window = manager.find(platform::WindowHandle{help});
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(manager.clientBounds(*window), platform::Rect::fromSize({30, 40}, {400, 400}));
    // The Close button stays in the middle of the bottom row, and a taller
    // window shows more lines, so its last page starts earlier.
    const platform::Rect close = manager.find(manager.childrenOf(platform::WindowHandle{help}).front())->bounds;
    EXPECT_EQ(close.left + close.width() / 2, 30 + 200);
    EXPECT_EQ(close.bottom, 40 + 400 - 7);
    // The space left for text is 356 high, which holds 27 whole lines of 13; the division drops
    // the partial line. The first line is then 119 - 27 = 92.
    EXPECT_EQ(platform::helpWindowFirstLine(), 119 - (400 - 7 - 23 - 7 - 7) / 13);
}

}  // namespace
