// The platform's messages, timers, hooks, drawing contexts and strings.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/api/platform.h"
#include "platform/user/compositor.h"
#include "platform/kernel/far_memory.h"
#include "platform/kernel/modules.h"
#include "platform/runtime/faults.h"
#include "tests/support/headless_session.h"

namespace {

// Each entry is message:wParam in decimal. WM_USER is 1024 and WM_TIMER is 275, so timer 9 falling
// due is recorded as "275:9".
std::vector<std::string> seen;

LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Creation, activation and painting also send messages here. They are left out so that a test
    // can compare the whole list with what it posted or timed itself.
    if (message == WM_USER || message == WM_TIMER) {
        seen.push_back(std::to_string(message) + ":" + std::to_string(wParam));
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

HWND makeWindow(DWORD style, HWND parent, INT x, INT y, INT width, INT height) {
    // A class name can be registered once, so later calls reuse it. If registration fails the flag
    // stays false and the next call tries again.
    static bool registered = false;
    if (!registered) {
        WNDCLASS wndClass{};
        wndClass.lpfnWndProc = RecordingProc;
        wndClass.lpszClassName = "Recording";
        registered = RegisterClass(&wndClass) != 0;
    }
    return CreateWindowEx(0, "Recording", "", style, x, y, width, height, parent, 1, platform::programInstance.raw(), NULL);
}

// A window that, on becoming active, destroys the window `doomed` names.
HWND doomed = 0;
LRESULT DestroyingOnActivateProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Losing activation is ignored. Clearing `doomed` afterwards limits the effect to one window
    // per assignment, so later activations behave normally.
    if (message == WM_ACTIVATE && wParam != WA_INACTIVE && doomed != 0) {
        DestroyWindow(doomed);
        doomed = 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Takes and dispatches messages until `count` have been recorded.
void pumpUntil(size_t count) {
    // `count` is the total length of `seen`, not the number of new entries: pumpUntil(2) after
    // pumpUntil(1) waits for one more. A quit message makes GetMessage return 0 and ends the loop
    // early, which leaves the list short for the caller's comparison.
    MSG msg;
    while (seen.size() < count && GetMessage(&msg, 0, 0, 0)) DispatchMessage(&msg);
}

}  // namespace

TEST(Messages, PostedMessagesComeFirstInOrderAndTheQueueIsBounded) {
    testing_support::startHeadless();
    HWND hwnd = makeWindow(WS_POPUP, 0, 0, 0, 10, 10);
    // The timer is set before anything is posted, yet its message is expected last: posted
    // messages are taken at once, while the timer has to wait for its 10 ms deadline.
    ASSERT_NE(SetTimer(hwnd, 9, 10, NULL), 0);
    for (WPARAM i = 0; i < 3; ++i) ASSERT_TRUE(PostMessage(hwnd, WM_USER, i, 0));
    pumpUntil(4);
    EXPECT_EQ(seen, (std::vector<std::string>{"1024:0", "1024:1", "1024:2", "275:9"}));
    KillTimer(hwnd, 9);

    // The pump above has emptied the queue of posts, so the count starts from an empty queue. The
    // bound of 100000 ends the loop if the queue should never refuse.
    int posted = 0;
    while (PostMessage(hwnd, WM_USER, 0, 0) && posted < 100000) ++posted;
    EXPECT_EQ(posted, 512) << "the queue holds a fixed number and then refuses";
    EXPECT_FALSE(PostMessage(0x7777, WM_USER, 0, 0)) << "no window, no post";
}

TEST(Timers, FallDueInTheOrderOfTheirDeadlines) {
    testing_support::startHeadless();
    HWND hwnd = makeWindow(WS_POPUP, 0, 0, 0, 10, 10);
    ASSERT_NE(SetTimer(hwnd, 1, 100, NULL), 0);
    ASSERT_NE(SetTimer(hwnd, 2, 250, NULL), 0);
    // Timer 1 falls due at 100, 200, 300, 400 and 500, timer 2 at 250 and 500. The sixth message
    // is therefore timer 1 at 500, which comes before timer 2 with the same deadline. The exact
    // tick count below also shows that waiting moves the session's clock straight to the
    // deadlines.
    pumpUntil(6);
    EXPECT_EQ(seen, (std::vector<std::string>{"275:1", "275:1", "275:2", "275:1", "275:1", "275:1"}));
    EXPECT_EQ(GetTickCount(), 500u);
    EXPECT_TRUE(KillTimer(hwnd, 1));
    EXPECT_FALSE(KillTimer(hwnd, 1));
    EXPECT_EQ(SetTimer(0, 3, 100, NULL), 0) << "a timer needs a window";
}

TEST(Timers, AStoppedOrRestartedTimerNoLongerHoldsTheNextDeadline) {
    testing_support::startHeadless();
    HWND hwnd = makeWindow(WS_POPUP, 0, 0, 0, 10, 10);
    ASSERT_NE(SetTimer(hwnd, 1, 100, NULL), 0);
    ASSERT_NE(SetTimer(hwnd, 2, 250, NULL), 0);
    ASSERT_TRUE(KillTimer(hwnd, 1));
    pumpUntil(1);
    EXPECT_EQ(GetTickCount(), 250u) << "the stopped timer's deadline is gone";
    // Setting a timer under a number already in use replaces it. From tick 250 the new deadline is
    // 250 + 400 = 650, ahead of timer 3 at 750. With the old interval still in force it would have
    // come at 500.
    ASSERT_NE(SetTimer(hwnd, 2, 400, NULL), 0);
    ASSERT_NE(SetTimer(hwnd, 3, 500, NULL), 0);
    pumpUntil(2);
    EXPECT_EQ(GetTickCount(), 650u) << "a restarted timer is due one new interval after its restart";
    EXPECT_EQ(seen, (std::vector<std::string>{"275:2", "275:2"}));
}

TEST(Input, AClickWhoseActivationDestroysTheWindowUnderItGoesNowhere) {
    platform::HeadlessBackend& backend = testing_support::startHeadless();
    WNDCLASS wndClass{};
    wndClass.lpfnWndProc = DestroyingOnActivateProc;
    wndClass.lpszClassName = "Destroying";
    ASSERT_TRUE(RegisterClass(&wndClass));
    HWND behind =
        CreateWindowEx(0, "Destroying", "", WS_POPUP | WS_VISIBLE, 200, 0, 100, 100, 0, 0, platform::programInstance.raw(), NULL);
    // Child coordinates are relative to the parent, so this window covers x 210 to 259 and y 10 to
    // 59 on the screen. The scripted click at (230, 30) lands on it, and `front`, which ends at x
    // 99, does not cover that point.
    HWND child = makeWindow(WS_CHILD | WS_VISIBLE, behind, 10, 10, 50, 50);
    HWND front = makeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 0, 100, 100);
    // The window behind must be inactive before the click, or the click would bring no activation
    // and nothing would be destroyed.
    ASSERT_EQ(GetActiveWindow(), front);
    doomed = child;
    // The click on the child activates the window behind, which destroys the
    // child before the click's message is made.
    testing_support::scriptAt(backend, 50, "move 230 30\npress left\n");
    // The timer gives the pump something to stop at: it falls due at 200, well after the click at
    // 50 has been handled.
    ASSERT_NE(SetTimer(front, 9, 200, NULL), 0);
    pumpUntil(1);
    EXPECT_EQ(seen, std::vector<std::string>{"275:9"});
    EXPECT_FALSE(IsWindow(child));
    EXPECT_EQ(GetActiveWindow(), behind);
}

TEST(Messages, RegisteredNumbersAreOnePerNameWithoutRegardToCase) {
    testing_support::startHeadless();
    UINT first = RegisterWindowMessage("ScreenSaver.Sinkwell");
    // Registered messages are numbered from 0xC000 up, which keeps them apart from WM_USER and the
    // system's own numbers.
    EXPECT_GE(first, 0xC000);
    EXPECT_EQ(RegisterWindowMessage("SCREENSAVER.sinkwell"), first);
    EXPECT_NE(RegisterWindowMessage("Another"), first);
    EXPECT_EQ(RegisterWindowMessage(""), 0);
    // The count starts here, so the first of the three calls below succeeds. All three use the
    // same name, which shows that the 0 comes from the injected failure and not from the name, and
    // that the call after it works again.
    platform::FaultInjector::failCall("RegisterWindowMessage", 2);
    EXPECT_NE(RegisterWindowMessage("x"), 0);
    EXPECT_EQ(RegisterWindowMessage("x"), 0) << "the second call fails";
    EXPECT_NE(RegisterWindowMessage("x"), 0);
}

namespace {
std::vector<int> hookCalls;
HOOKPROC belowFirst = nullptr;
LRESULT FirstHook(INT code, WPARAM, LPARAM) {
    hookCalls.push_back(1);
    // The result carries the code, so a caller can tell that its argument came through the chain.
    // This filter does not pass on, which makes it the end of the chain.
    return 10 + code;
}
LRESULT SecondHook(INT code, WPARAM wParam, LPARAM lParam) {
    hookCalls.push_back(2);
    // DefHookProc calls the filter stored in `belowFirst`, so that variable must hold what
    // SetWindowsHook returned for this filter before the filter runs.
    return DefHookProc(code, wParam, lParam, &belowFirst);
}
}  // namespace

TEST(Hooks, TheNewestFilterRunsFirstAndPassesOnThroughThePreviousOne) {
    testing_support::startHeadless();
    EXPECT_EQ(SetWindowsHook(WH_MSGFILTER, FirstHook), nullptr);
    belowFirst = SetWindowsHook(WH_MSGFILTER, SecondHook);
    EXPECT_EQ(belowFirst, FirstHook);
    // The filter's lParam has to be a far address of a MSG. The record provides one and must
    // outlive the call that uses it.
    platform::FarRecord<MSG> msg(MSG{});
    // The newest filter is called directly: it records 2 and passes code 5 down, then FirstHook
    // records 1 and returns 10 + 5 = 15.
    EXPECT_EQ(SecondHook(5, 0, msg.param()), 15);
    EXPECT_EQ(hookCalls, (std::vector<int>{2, 1}));
    EXPECT_TRUE(UnhookWindowsHook(WH_MSGFILTER, SecondHook));
    EXPECT_FALSE(UnhookWindowsHook(WH_MSGFILTER, SecondHook));
    HOOKPROC none = nullptr;
    // With no previous filter the chain ends and the result is 0.
    EXPECT_EQ(DefHookProc(0, 0, 0, &none), 0);
}

TEST(DeviceContexts, DrawingIsClippedToTheWindowAndContextsAreCounted) {
    platform::HeadlessOptions options;
    options.screen = {40, 30};
    platform::HeadlessBackend& backend = testing_support::startHeadless(options);
    // The top window starts at (10, 5) and the child at (4, 4) inside it, so the child covers x 14
    // to 19 and y 9 to 14 on the screen.
    HWND top = makeWindow(WS_POPUP | WS_VISIBLE, 0, 10, 5, 20, 20);
    HWND child = makeWindow(WS_CHILD | WS_VISIBLE, top, 4, 4, 6, 6);
    ASSERT_NE(child, 0);
    HDC hdc = GetDC(child);
    ASSERT_NE(hdc, 0);
    // The rectangle reaches beyond the child on all four sides, so both the negative origin and
    // the excess size have to be clipped.
    EXPECT_TRUE(PatBlt(hdc, -3, -3, 100, 100, BLACKNESS));
    EXPECT_FALSE(PatBlt(hdc, 0, 0, 1, 1, PATCOPY + 1)) << "an unknown raster operation";
    // A release with the wrong window must leave the context open, or the correct release that
    // follows could not return 1.
    EXPECT_EQ(ReleaseDC(top, hdc), 0) << "not the top window's context";
    EXPECT_EQ(ReleaseDC(child, hdc), 1);
    EXPECT_EQ(ReleaseDC(child, hdc), 0) << "already released";
    // Drawing goes to the window's surface. The screen shows it after the compositor has
    // presented.
    platform::Compositor::instance().present();
    const platform::MemorySurface& screen = backend.screen();
    int black = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            bool inChild = x >= 14 && x < 20 && y >= 9 && y < 15;
            black += screen.pixel(x, y) == 0 ? 1 : 0;
            if (inChild) {
                EXPECT_EQ(screen.pixel(x, y), 0u) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(black, 36) << "nothing outside the child's 6x6 pixels";

    std::vector<HDC> held;
    // GetDC is called before the size is tested, and the bound of 100 matters only if contexts
    // never run out. The child's context was released above, so all 16 are free here.
    for (HDC next; (next = GetDC(top)) != 0 && held.size() < 100;) held.push_back(next);
    EXPECT_EQ(held.size(), 16u) << "a fixed number of contexts, then 0";
    for (HDC h : held) ReleaseDC(top, h);
}

TEST(DeviceContexts, AnOpenContextDrawsWhereItsWindowIsAfterAResize) {
    platform::HeadlessOptions options;
    options.screen = {40, 30};
    platform::HeadlessBackend& backend = testing_support::startHeadless(options);
    HWND top = makeWindow(WS_POPUP | WS_VISIBLE, 0, 2, 2, 6, 6);
    HDC hdc = GetDC(top);
    ASSERT_NE(hdc, 0);
    // A new size gives the window a new surface while the context is open.
    ASSERT_TRUE(MoveWindow(top, 10, 5, 20, 20, TRUE));
    // A second context paints the whole resized window black and the screen is saved. White drawn
    // later through the old context then shows up in all of the window's pixels.
    HDC fresh = GetDC(top);
    EXPECT_TRUE(PatBlt(fresh, 0, 0, 20, 20, BLACKNESS));
    EXPECT_EQ(ReleaseDC(top, fresh), 1);
    platform::Compositor::instance().present();
    std::vector<uint32_t> before;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) before.push_back(backend.screen().pixel(x, y));
    }
    // The old context was opened on a 6x6 window at (2, 2). It must now clip to 20x20 at (10, 5);
    // drawing to the earlier surface would leave the window black.
    EXPECT_TRUE(PatBlt(hdc, 0, 0, 100, 100, WHITENESS));
    EXPECT_EQ(ReleaseDC(top, hdc), 1);
    platform::Compositor::instance().present();
    const platform::MemorySurface& screen = backend.screen();
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            const bool inWindow = x >= 10 && x < 30 && y >= 5 && y < 25;
            // `before` was filled row by row, 40 pixels to a row, hence the index y * 40 + x.
            EXPECT_EQ(screen.pixel(x, y), inWindow ? 0xFFFFFFu : before[y * 40 + x]) << x << "," << y;
        }
    }
}

TEST(Strings, LoadStringKeepsToTheCapacity) {
    testing_support::startHeadless();
    char buffer[8];
    // The filler shows which bytes the call wrote. Capacity 6 means five characters and the
    // terminator, so index 6 must still hold 'x'.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(LoadString(platform::programInstance.raw(), 1007, buffer, 6), 5);
    EXPECT_STREQ(buffer, "Scree");
    EXPECT_EQ(buffer[6], 'x') << "nothing written past the capacity";
    // Capacity 1 has room for the terminator alone: the result is 0 characters, but the buffer is
    // still ended.
    EXPECT_EQ(LoadString(platform::programInstance.raw(), 1007, buffer, 1), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(LoadString(platform::programInstance.raw(), 4242, buffer, 8), 0);
    EXPECT_EQ(LoadString(0x1234, 1007, buffer, 8), 0) << "not our instance";
}

TEST(Text, CaseFoldingFollowsWindows1252) {
    testing_support::startHeadless();
    char text[] = "abz\xE9\xFF\x9A\xDF\xF7\xB5";
    AnsiUpper(text);
    // 0xE9 moves down by 0x20 to 0xC9, but 0xFF goes to 0x9F and 0x9A to 0x8A, so a fixed offset
    // would not do. The last three bytes have no capital in the code page and stay.
    EXPECT_STREQ(text, "ABZ\xC9\x9F\x8A\xDF\xF7\xB5");
    EXPECT_EQ(lstrcmpi("/S", "/s"), 0);
    EXPECT_EQ(lstrcmpi("\xE9t\xE9", "\xC9T\xC9"), 0);
    EXPECT_NE(lstrcmpi("/s ", "/s"), 0);
    EXPECT_LT(lstrcmpi("a", "b"), 0);
    EXPECT_EQ(lstrlen(""), 0);
    char formatted[16];
    EXPECT_EQ(wsprintf(formatted, "%i", -1), 2);
    EXPECT_STREQ(formatted, "-1");
    // 70000 - 65536 = 4464, which prints as four characters.
    EXPECT_EQ(wsprintf(formatted, "%i", 70000), 4) << "a 16-bit integer";
}

TEST(Modules, ExportsAndProcedureInstancesBalance) {
    testing_support::startHeadless();
    EXPECT_EQ(GetModuleHandle("sinkwell"), platform::programModule.raw());
    EXPECT_NE(GetProcAddress(GetModuleHandle("SINKWELL"), "SCREENSAVERPROC"), nullptr);
    // MAKEINTRESOURCE turns the number into a lookup by ordinal instead of by name.
    EXPECT_NE(GetProcAddress(platform::programModule.raw(), MAKEINTRESOURCE(1)), nullptr);
    EXPECT_EQ(GetProcAddress(platform::programModule.raw(), "RegisterPenApp"), nullptr);
    FARPROC made = MakeProcInstance(reinterpret_cast<FARPROC>(&RecordingProc), platform::programInstance.raw());
    EXPECT_NE(made, nullptr);
    // A procedure instance stays counted until it is freed, so each MakeProcInstance needs its
    // FreeProcInstance.
    EXPECT_EQ(platform::liveProcInstanceCount(), 1);
    FreeProcInstance(made);
    EXPECT_EQ(platform::liveProcInstanceCount(), 0);
}
