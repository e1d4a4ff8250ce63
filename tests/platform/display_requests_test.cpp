// What a display (a window manager) asks of the program's windows: to close
// one, as its close button does, to make one active, as its focus does, and
// to show again a part of the screen it lost.
#include <gtest/gtest.h>

#include "platform/api/platform.h"
#include "platform/user/dialog_manager.h"
#include "platform/user/window_manager.h"
#include "tests/support/headless_session.h"

namespace {

using testing_support::stepAt;

std::vector<std::string> commands;
HWND dialog = 0;

BOOL CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) dialog = hwnd;
    if (message == WM_COMMAND) commands.push_back("command " + std::to_string(wParam));
    return FALSE;
}

platform::InputEvent request(platform::InputEvent::Kind kind, HWND window) {
    platform::InputEvent event;
    event.kind = kind;
    event.window = window;
    return event;
}

TEST(DisplayRequests, CloseAndActivationReachTheModalDialogNotItsDisabledOwner) {
    platform::HeadlessBackend& backend = testing_support::startHeadless();
    WNDCLASS wndClass{};
    wndClass.lpfnWndProc = DefWindowProc;
    wndClass.lpszClassName = "Plain";
    RegisterClass(&wndClass);
    const HWND owner =
        CreateWindowEx(0, "Plain", "Owner", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 300, 200, 0, 0, 0, NULL);
    const HWND other = CreateWindowEx(0, "Plain", "Other", WS_POPUP | WS_CAPTION, 320, 0, 300, 200, 0, 0, 0, NULL);
    using Kind = platform::InputEvent::Kind;
    std::vector<std::string> seen;
    stepAt(backend, 100, [&] {
        backend.inject(request(Kind::CloseRequested, owner));  // disabled: refused
        ShowWindow(other, SW_SHOWNORMAL);                      // another window takes the activation
    });
    stepAt(backend, 200, [&] {
        seen.push_back(std::string("owner ") + (IsWindow(owner) ? "kept" : "closed") + ", active " +
                       (GetActiveWindow() == other ? "other" : "?"));
        backend.inject(request(Kind::ActivationRequested, owner));  // handed on to its dialog
    });
    stepAt(backend, 300, [&] {
        seen.push_back(std::string("active ") + (GetActiveWindow() == dialog ? "dialog" : "?"));
        backend.inject(request(Kind::ActivationRequested, other));
    });
    stepAt(backend, 400, [&] {
        seen.push_back(std::string("active ") + (GetActiveWindow() == other ? "other" : "?"));
        backend.inject(request(Kind::CloseRequested, dialog));  // as Cancel
    });
    const platform::DialogLayout layout = testing_support::oneButtonDialog(IDCANCEL, "Cancel");
    stepAt(backend, 500, [] { EndDialog(dialog, 3); });
    const HWND made = platform::createDialog(layout, platform::WindowHandle{owner}, RecordingProc, platform::programInstance).raw();
    ASSERT_NE(made, 0);
    platform::runModalDialog(platform::WindowHandle{made}, platform::WindowHandle{owner});
    EXPECT_EQ(seen, (std::vector<std::string>{"owner kept, active other", "active dialog", "active other"}));
    EXPECT_EQ(commands, std::vector<std::string>{"command 2"}) << "the close request pressed Cancel";
}

TEST(DisplayRequests, APartOfTheScreenTheDisplayLostIsPresentedAgainThereOnly) {
    platform::HeadlessOptions options;
    options.screen = {40, 30};
    platform::HeadlessBackend& backend = testing_support::startHeadless(options);
    WNDCLASS wndClass{};
    wndClass.lpfnWndProc = DefWindowProc;
    wndClass.lpszClassName = "Plain";
    RegisterClass(&wndClass);
    const HWND window = CreateWindowEx(0, "Plain", "", WS_POPUP | WS_VISIBLE, 0, 0, 40, 30, 0, 0, 0, NULL);
    ASSERT_NE(window, 0);
    // The surface changes behind the compositor's back, once the screen shows
    // it (read, so that nothing waits to be composed), so that only a part
    // presented again shows the change.
    constexpr platform::Color changed = 0x123456;
    platform::Color inside = 0;
    platform::Color outside = 0;
    stepAt(backend, 100, [&] {
        ASSERT_NE(backend.screen().pixel(0, 0), changed);
        platform::WindowManager::instance().find(platform::WindowHandle{window})->surface->fill(platform::Rect{0, 0, 40, 30}, changed);
        platform::InputEvent lost;
        lost.kind = platform::InputEvent::Kind::Exposed;
        lost.position = {10, 10};
        lost.size = {5, 5};
        backend.inject(lost);
    });
    stepAt(backend, 200, [&] {
        inside = backend.screen().pixel(14, 14);
        outside = backend.screen().pixel(15, 15);
        PostQuitMessage(0);
    });
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) DispatchMessage(&msg);
    EXPECT_EQ(inside, changed);
    EXPECT_NE(outside, changed);
}

}  // namespace
