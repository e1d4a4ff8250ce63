// The two dialog procedures' answers, message by message.
#include <gtest/gtest.h>

#include "password/password_dialogs.h"
#include "tests/support/headless_session.h"

TEST(EnterPasswordDialog, ReportsItsOwnDeactivationOnlyWhileTheBoxIsNotUp) {
    testing_support::startHeadless();
    struct Case {
        UINT message;
        WPARAM wParam;
        BOOL boxShowing;
        BOOL result;
    };
    // A wParam of 0 means the window is losing activation, 1 or 2 that it is gaining it. Only
    // losing it while the box is down expects 1; with the box up the same messages expect 0.
    const Case cases[] = {
        {WM_ACTIVATE, 0, FALSE, 1},   {WM_ACTIVATE, 1, FALSE, 0},    {WM_ACTIVATE, 2, FALSE, 0},
        {WM_ACTIVATE, 0, TRUE, 0},    {WM_ACTIVATEAPP, 0, FALSE, 1}, {WM_ACTIVATEAPP, 1, FALSE, 0},
        {WM_ACTIVATEAPP, 0, TRUE, 0}, {WM_NCACTIVATE, 0, FALSE, 1},  {WM_NCACTIVATE, 1, FALSE, 0},
        {WM_NCACTIVATE, 0, TRUE, 0},
    };
    for (const Case& c : cases) {
        // The procedure's answer depends on this global, so each case sets it before the call and
        // nothing carries over from the row before.
        invalidBoxShowing = c.boxShowing;
        EXPECT_EQ(DLGGETPASSWORD(0x0123, c.message, c.wParam, 0), c.result)
            << std::hex << c.message << " " << c.wParam << " box " << c.boxShowing;
    }
}

TEST(PasswordDialogs, SystemCommandsAreComparedAsWholeValues) {
    testing_support::startHeadless();
    const HWND dialog = 0x0123;
    struct Case {
        WPARAM command;
        BOOL enterWithoutBox;
        BOOL enterWithBox;
        BOOL box;
    };
    // SC_NEXTWINDOW and SC_PREVWINDOW are answered with the dialog's own handle, so the made-up
    // 0x0123 is itself the expected value. SC_CLOSE gets 1 from the password dialog but 0 from the
    // box, which leaves the closing to default handling. Windows may use the low four bits of a
    // system command for itself; rows with such bits set, like SC_CLOSE | 2, expect 0 because the
    // bits are not masked off.
    const Case cases[] = {
        {SC_NEXTWINDOW, dialog, 0, dialog},
        {SC_PREVWINDOW, dialog, 0, dialog},
        {SC_CLOSE, 1, 1, 0},
        {SC_TASKLIST, 1, 1, 1},
        {SC_HOTKEY, 1, 1, 1},
        {SC_NEXTWINDOW | 1, 0, 0, 0},
        {SC_CLOSE | 2, 0, 0, 0},
        {SC_TASKLIST + 3, 0, 0, 0},
        {SC_HOTKEY | 0xF, 0, 0, 0},
        {SC_MINIMIZE, 0, 0, 0},
        {SC_SCREENSAVE, 0, 0, 0},
    };
    for (const Case& c : cases) {
        invalidBoxShowing = FALSE;
        EXPECT_EQ(DLGGETPASSWORD(dialog, WM_SYSCOMMAND, c.command, 0), c.enterWithoutBox) << std::hex << c.command;
        invalidBoxShowing = TRUE;
        EXPECT_EQ(DLGGETPASSWORD(dialog, WM_SYSCOMMAND, c.command, 0), c.enterWithBox) << std::hex << c.command;
        EXPECT_EQ(DLGINVALIDPASSWORD(dialog, WM_SYSCOMMAND, c.command, 0), c.box) << std::hex << c.command;
    }
}

TEST(InvalidPasswordBox, RefusesDeactivationUntilItIsCommanded) {
    testing_support::startHeadless();
    // Set beforehand, so that the check after WM_INITDIALOG shows the procedure clearing it and
    // not just its starting value.
    invalidBoxCommanded = TRUE;
    EXPECT_EQ(DLGINVALIDPASSWORD(0x0123, WM_INITDIALOG, 0, 0), 1);
    EXPECT_FALSE(invalidBoxCommanded) << "start-up clears the mark";
    EXPECT_EQ(DLGINVALIDPASSWORD(0x0123, WM_NCACTIVATE, 0, 0), 1);
    EXPECT_EQ(DLGINVALIDPASSWORD(0x0123, WM_NCACTIVATE, 1, 0), 0);
    EXPECT_EQ(DLGINVALIDPASSWORD(0x0123, WM_ACTIVATE, 0, 0), 0);
    EXPECT_EQ(DLGINVALIDPASSWORD(0x0123, WM_ACTIVATEAPP, 0, 0), 0);
    EXPECT_EQ(DLGINVALIDPASSWORD(0x0123, WM_COMMAND, 4242, 0), 1) << "any command ends it";
    EXPECT_TRUE(invalidBoxCommanded);
    // The same message got 1 before the command. The mark set by WM_COMMAND turns the answer to 0,
    // so the order of these calls matters.
    EXPECT_EQ(DLGINVALIDPASSWORD(0x0123, WM_NCACTIVATE, 0, 0), 0);
}

namespace {
LRESULT PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}
}  // namespace

TEST(EnterPasswordDialog, CentringTruncatesEachHalfOnItsOwn) {
    platform::HeadlessOptions options;
    options.screen = {640, 480};
    testing_support::startHeadless(options);
    WNDCLASS wndClass{};
    wndClass.lpfnWndProc = PlainProc;
    wndClass.lpszClassName = "Odd";
    ASSERT_TRUE(RegisterClass(&wndClass));
    struct Case {
        INT width;
        INT height;
        INT x;
        INT y;
    };
    // 640 / 2 + (-255) / 2 = 320 - 127 = 193, not (640 - 255) / 2 = 192.
    const Case cases[] = {{255, 157, 193, 162}, {256, 156, 192, 162}, {1, 1, 320, 240}, {639, 479, 1, 1}};
    for (const Case& c : cases) {
        // Created at 5, 7, a position no row expects, so a window that was not moved fails. The
        // last row works out as 320 - 319 = 1 and 240 - 239 = 1.
        HWND window = CreateWindowEx(0, "Odd", "", WS_POPUP, 5, 7, c.width, c.height, 0, 0, 0, NULL);
        DLGGETPASSWORD(window, WM_INITDIALOG, 0, 0);
        RECT r;
        GetWindowRect(window, &r);
        EXPECT_EQ(r.left, c.x) << c.width;
        EXPECT_EQ(r.top, c.y) << c.height;
        EXPECT_EQ(r.right - r.left, c.width);
        EXPECT_EQ(r.bottom - r.top, c.height);
        DestroyWindow(window);
    }
}
