// The F1 filter, fed fabricated messages of a dialog's loop.
#include <gtest/gtest.h>

#include "frame/help_filter.h"
#include "frame/saver_main.h"
#include "platform/kernel/far_memory.h"
#include "tests/support/headless_session.h"

namespace {

// The hook below has no argument through which to hand back a count, so it uses this global. The
// case loop sets it to zero before it calls the filter, and the count is then 1 or 0 for that one
// call.
int previousCalls = 0;

LRESULT CALLBACK RecordingPreviousHook(INT, WPARAM, LPARAM) {
    ++previousCalls;
    // 77 differs from the filter's own results, 1 for a key it takes and 0 for another modal loop.
    // A result of 77 therefore shows that the filter handed back what the previous hook returned.
    return 77;
}

HWND CreateTestWindow(DWORD style, HWND parent) {
    // For a child window this argument is the control id, here 5; for the popup it is the menu,
    // and 0 means none.
    return CreateWindowEx(0, "HelpFilterTest", "", style, 0, 0, 50, 50, parent, parent != 0 ? 5 : 0,
                          platform::programInstance.raw(), NULL);
}

}  // namespace

TEST(HelpKeyFilter, PostsToTheDialogAndPassesEverythingElseOn) {
    testing_support::startHeadless();
    WNDCLASS wndClass{};
    wndClass.lpfnWndProc = DefWindowProc;
    wndClass.lpszClassName = "HelpFilterTest";
    ASSERT_TRUE(RegisterClass(&wndClass));
    const HWND dialog = CreateTestWindow(WS_POPUP, 0);
    // The windows are nested, inner in edit in dialog, so the case with inner passes only if the
    // filter climbs more than one parent to find the dialog.
    const HWND edit = CreateTestWindow(WS_CHILD, dialog);
    const HWND inner = CreateTestWindow(WS_CHILD, edit);
    ASSERT_NE(inner, 0);
    // The filter reads both globals. Start-up does not run in this test, so they are filled in by
    // hand before the first call.
    helpMessage = 0xC123;
    previousFilterHook = RecordingPreviousHook;

    struct Case {
        const char* what;
        INT code;
        UINT message;
        WPARAM key;
        HWND window;
        LRESULT result;
        HWND postedTo;  // 0: nothing posted
        bool passedOn;
    };
    const Case cases[] = {
        {"F1 in an edit", MSGF_DIALOGBOX, WM_KEYDOWN, VK_F1, edit, 1, dialog, false},
        {"F1 two children deep", MSGF_DIALOGBOX, WM_KEYDOWN, VK_F1, inner, 1, dialog, false},
        {"F1 on the dialog itself", MSGF_DIALOGBOX, WM_KEYDOWN, VK_F1, dialog, 1, dialog, false},
        {"F1 without a window", MSGF_DIALOGBOX, WM_KEYDOWN, VK_F1, 0, 1, 0, false},
        {"F1 released", MSGF_DIALOGBOX, WM_KEYUP, VK_F1, edit, 77, 0, true},
        {"F1 with Alt", MSGF_DIALOGBOX, WM_SYSKEYDOWN, VK_F1, edit, 77, 0, true},
        {"another key", MSGF_DIALOGBOX, WM_KEYDOWN, VK_F2, edit, 77, 0, true},
        {"a character", MSGF_DIALOGBOX, WM_CHAR, 'p', edit, 77, 0, true},
        {"a mouse message", MSGF_DIALOGBOX, WM_MOUSEMOVE, 0, edit, 77, 0, true},
        {"a negative code", -1, WM_KEYDOWN, VK_F1, edit, 77, 0, true},
        {"another modal loop", MSGF_MESSAGEBOX, WM_KEYDOWN, VK_F1, edit, 0, 0, false},
        {"a menu's loop", MSGF_MENU, WM_KEYUP, VK_F2, edit, 0, 0, false},
    };
    for (const Case& c : cases) {
        // A new recorder for each case keeps the posts of one case out of the next one's list.
        testing_support::TraceRecorder trace;
        previousCalls = 0;
        platform::FarRecord<MSG> msg(MSG{c.window, c.message, c.key, 0, 0, {}});
        LRESULT result = HelpKeyFilter(c.code, 0, msg.param());
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(previousCalls, c.passedOn ? 1 : 0) << c.what;
        std::vector<std::string> posts = trace.calls("PostMessage");
        // F1 without a window comes here although its result is 1: the key is taken, but there is
        // no dialog to post to.
        if (c.postedTo == 0) {
            EXPECT_TRUE(posts.empty()) << c.what;
        } else {
            char expected[80];
            std::snprintf(expected, sizeof expected, "PostMessage(0x%04X, 0xC123, 0x0000, 0x00000000) -> 1",
                          c.postedTo);
            EXPECT_EQ(posts, std::vector<std::string>{expected}) << c.what;
        }
    }
}
