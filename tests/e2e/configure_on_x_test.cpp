// Configure mode as a user meets it on a desktop: another program's window
// is active, "sinkwell /c" opens its dialogs over it under a window manager,
// and the user sets a password and reads the help with keyboard and mouse.
#include <X11/Xatom.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <memory>

#include "child_process.h"
#include "password/scrambler.h"
#include "tests/support/run_command.h"
#include "x_test_display.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

// The places the dialogs' templates give, in pixels of the 6 x 13 base units
// of the dialog font at the test server's 96 dpi, from the owner's client
// area to the dialog's.
constexpr platform::Point configureFromOwner{137, 81};     // 91, 50 units
constexpr platform::Point configureOk{14 + 30, 115 + 11};  // the middle of OK at 9, 71
constexpr platform::Point changeOk{6 + 30, 96 + 11};       // 4, 59
constexpr platform::Point changeHelp{96 + 30, 96 + 11};    // 64, 59
const char* const helpTitle = "Setting the Screen-Saver Password";

platform::Point plus(platform::Point a, platform::Point b) {
    return platform::Point{a.x + b.x, a.y + b.y};
}

class e2eConfigureOnX : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server_.started()) << "Xvfb did not start (is the xvfb package installed?)";
        client_ = std::make_unique<TestClient>(server_.name());
        ASSERT_TRUE(client_->connected());
        ASSERT_FALSE(findProgram("openbox").empty()) << "openbox is not installed";
        ASSERT_FALSE(findProgram("xdotool").empty()) << "xdotool is not installed";
        ASSERT_FALSE(findProgram("xprop").empty()) << "xprop is not installed";
        ASSERT_EQ(mkdir(scratch_.file("settings").c_str(), 0700), 0);
    }

    ChildOptions withDisplay(const std::string& log) const { return onDisplay(server_.name(), scratch_, log); }

    void xdotool(const std::vector<std::string>& arguments) {
        std::vector<std::string> argv{findProgram("xdotool")};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        EXPECT_EQ(runToEnd(argv, withDisplay("xdotool.log"), 5s), 0) << "xdotool failed";
    }

    void click(platform::Point at) { xdotool({"mousemove", std::to_string(at.x), std::to_string(at.y), "click", "1"}); }

    ::Window waitForWindow(const std::string& name) {
        std::optional<::Window> found;
        EXPECT_TRUE(eventually([&] { return (found = client_->windowNamed(name)).has_value(); }, 5s))
            << "no window \"" << name << "\"; sinkwell said: " << readFile(scratch_.file("sinkwell.log"));
        return found.value_or(0);
    }

    // The other program, its window's client area at (40, 40), 400 x 300; its window.
    ::Window startOwner() {
        ownerProgram_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{SINKWELL_OWNER_WINDOW, "40", "40", "400", "300", "Control Panel"},
            withDisplay("owner.log"));
        ::Window owner = 0;
        eventually(
            [&] {
                owner = static_cast<::Window>(std::strtoul(readFile(scratch_.file("owner.log")).c_str(), nullptr, 10));
                return owner != 0;
            },
            5s);
        return owner;
    }

    // What xprop says of the window's properties, in a UTF-8 locale.
    std::string xprop(::Window window, const std::vector<std::string>& properties) {
        std::vector<std::string> argv{findProgram("xprop"), "-id", std::to_string(window)};
        argv.insert(argv.end(), properties.begin(), properties.end());
        // A log of its own for each run: the output is added to the file.
        const std::string log = "xprop-" + std::to_string(++xpropRuns_) + ".log";
        ChildOptions options = withDisplay(log);
        options.environment["LC_ALL"] = "C.UTF-8";
        EXPECT_EQ(runToEnd(argv, options, 5s), 0) << "xprop failed";
        return readFile(scratch_.file(log));
    }

    bool becomesActive(::Window window) {
        return eventually([&] { return client_->activeWindow() == window; }, 3s);
    }

    XvfbServer server_;
    testing_support::TemporaryDirectory scratch_;
    std::unique_ptr<TestClient> client_;
    std::unique_ptr<ChildProcess> ownerProgram_;
    int xpropRuns_ = 0;
};

TEST_F(e2eConfigureOnX, SetsAPasswordAndShowsHelpInDialogsOwnedByTheActiveWindow) {
    Openbox manager(server_, *client_, scratch_.path());
    ASSERT_TRUE(manager.ready()) << "openbox manages no windows: " << manager.log();

    // The other program's window, active when sinkwell starts.
    const ::Window owner = startOwner();
    ASSERT_NE(owner, 0u) << "the owner program showed no window";
    ASSERT_TRUE(becomesActive(owner)) << "the window manager did not activate the owner";

    ChildProcess sinkwell({SINKWELL_BINARY, "--settings-dir=" + scratch_.file("settings"), "/c"},
                          withDisplay("sinkwell.log"));
    const ::Window configure = waitForWindow("Configure Sinkwell");
    ASSERT_NE(configure, 0u);
    EXPECT_EQ(client_->transientFor(configure), owner);
    const platform::Point configureAt = client_->screenPosition(configure);
    EXPECT_EQ(configureAt, plus(client_->screenPosition(owner), configureFromOwner)) << "placed relative to the owner";
    ASSERT_TRUE(becomesActive(configure)) << "the keyboard does not go to the dialog";

    // Tick "On", then "Set Password...", which comes before it in the tab order.
    xdotool({"key", "Tab", "Tab", "space", "shift+Tab", "space"});
    const ::Window change = waitForWindow("Change Password");
    ASSERT_NE(change, 0u);
    EXPECT_EQ(client_->transientFor(change), configure);
    ASSERT_TRUE(becomesActive(change));
    xdotool({"type", "--delay", "20", "sinkwell"});
    xdotool({"key", "Tab"});
    xdotool({"type", "--delay", "20", "sinkwell"});

    // F1 opens the help window: its own window, owned by nobody, in front.
    xdotool({"key", "F1"});
    const ::Window help = waitForWindow(helpTitle);
    ASSERT_NE(help, 0u);
    EXPECT_EQ(client_->transientFor(help), 0u);
    EXPECT_TRUE(becomesActive(help));
    // The Help button brings the same window back to the front.
    const platform::Point changeAt = client_->screenPosition(change);
    click(plus(changeAt, changeHelp));
    EXPECT_TRUE(becomesActive(help)) << "the Help button did not bring the help window to the front";
    EXPECT_EQ(client_->windowNamed(helpTitle), help) << "a second help window was opened";

    // OK stores the password and closes the help with the dialog.
    click(plus(changeAt, changeOk));
    EXPECT_TRUE(eventually([&] { return !client_->windowNamed("Change Password"); }, 3s));
    EXPECT_TRUE(eventually([&] { return !client_->windowNamed(helpTitle); }, 3s)) << "help outlived the dialog";
    click(plus(configureAt, configureOk));
    EXPECT_EQ(sinkwell.waitForExit(5s), 1) << readFile(scratch_.file("sinkwell.log"));

    char stored[] = "sinkwell";
    ScramblePassword(stored);
    const std::string settings = readFile(scratch_.file("settings/control.ini"));
    EXPECT_NE(settings.find("[ScreenSaver]\r\nPassword=" + std::string(stored) + "\r\n"), std::string::npos)
        << settings;
    EXPECT_NE(settings.find("[ScreenSaver.Sinkwell]\r\nPWProtected=1\r\n"), std::string::npos) << settings;
    struct stat status {};
    ASSERT_EQ(stat(scratch_.file("settings/control.ini").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(e2eConfigureOnX, TheWindowManagerKnowsTheDialogsAndAnActiveWindowThatIsGoneOwnsNothing) {
    Openbox manager(server_, *client_, scratch_.path());
    ASSERT_TRUE(manager.ready()) << "openbox manages no windows: " << manager.log();
    // _NET_ACTIVE_WINDOW names a window that is gone.
    const ::Window gone = client_->showWindow(10, 10, 100, 80, 0x808080, false);
    ASSERT_TRUE(becomesActive(gone));
    XDestroyWindow(client_->display(), gone);
    Atom active = XInternAtom(client_->display(), "_NET_ACTIVE_WINDOW", False);
    XChangeProperty(client_->display(), client_->root(), active, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&gone), 1);
    client_->sync();
    // Nor does the window manager's own hidden window, which holds the
    // keyboard focus while nothing is active.
    {
        SCOPED_TRACE("nothing active");
        XDeleteProperty(client_->display(), client_->root(), active);
        client_->sync();
        ChildProcess unowned({SINKWELL_BINARY, "--settings-dir=" + scratch_.file("settings"), "/c"},
                             withDisplay("unowned.log"));
        const ::Window configure = waitForWindow("Configure Sinkwell");
        ASSERT_NE(configure, 0u);
        EXPECT_EQ(client_->transientFor(configure), 0u);
        EXPECT_EQ(client_->screenPosition(configure), (platform::Point{137, 81}));
        ASSERT_TRUE(becomesActive(configure));
        xdotool({"key", "Escape"});
        EXPECT_EQ(unowned.waitForExit(5s), 1) << readFile(scratch_.file("unowned.log"));
        XChangeProperty(client_->display(), client_->root(), active, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&gone), 1);
        client_->sync();
    }
    // A help topic whose title has Windows-1252 letters: e acute and an en dash.
    const std::string title = "Caf\xE9 \x96 help";
    scratch_.write("settings/control.hlp", "[9000] " + title + "\nSome text.\n");

    ChildProcess sinkwell({SINKWELL_BINARY, "--settings-dir=" + scratch_.file("settings"), "/c"},
                          withDisplay("sinkwell.log"));
    const ::Window configure = waitForWindow("Configure Sinkwell");
    ASSERT_NE(configure, 0u);
    EXPECT_EQ(client_->transientFor(configure), 0u) << "a window that is gone owns the dialog";
    EXPECT_EQ(client_->screenPosition(configure), (platform::Point{137, 81})) << "placed as one without owner";
    ASSERT_TRUE(becomesActive(configure));
    xdotool({"key", "Tab", "Tab", "space", "shift+Tab", "space"});
    const ::Window change = waitForWindow("Change Password");
    ASSERT_NE(change, 0u);
    ASSERT_TRUE(becomesActive(change));
    xdotool({"key", "F1"});
    // WM_NAME is Latin-1, which has no en dash.
    const ::Window help = waitForWindow("Caf\xE9 ? help");
    ASSERT_NE(help, 0u);

    // The dialogs are dialogs of one size, which openbox will not maximize;
    // the help window is an ordinary window that may be sized.
    struct Expected {
        ::Window window;
        const char* name;
        const char* size;
    };
    for (const Expected& e :
         {Expected{configure, "configure", "182 by 150"}, Expected{change, "change", "261 by 128"}}) {
        SCOPED_TRACE(e.name);
        const std::string said = xprop(e.window, {"_NET_WM_WINDOW_TYPE", "WM_NORMAL_HINTS", "_NET_WM_ALLOWED_ACTIONS"});
        EXPECT_NE(said.find("_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_DIALOG"), std::string::npos) << said;
        EXPECT_NE(said.find(std::string("program specified minimum size: ") + e.size), std::string::npos) << said;
        EXPECT_NE(said.find(std::string("program specified maximum size: ") + e.size), std::string::npos) << said;
        EXPECT_NE(said.find("_NET_WM_ACTION_CLOSE"), std::string::npos) << said;
        EXPECT_EQ(said.find("_NET_WM_ACTION_MAXIMIZE"), std::string::npos) << said;
    }
    const std::string said =
        xprop(help, {"_NET_WM_WINDOW_TYPE", "WM_NORMAL_HINTS", "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_NAME"});
    EXPECT_NE(said.find("_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_NORMAL"), std::string::npos) << said;
    EXPECT_NE(said.find("program specified minimum size"), std::string::npos) << said;
    EXPECT_EQ(said.find("program specified maximum size"), std::string::npos) << said;
    EXPECT_NE(said.find("_NET_WM_ACTION_MAXIMIZE_HORZ"), std::string::npos) << said;
    EXPECT_NE(said.find("_NET_WM_NAME(UTF8_STRING) = \"Caf\xC3\xA9 \xE2\x80\x93 help\""), std::string::npos) << said;

    xdotool({"key", "Escape"});
    EXPECT_TRUE(eventually([&] { return !client_->windowNamed("Caf\xE9 ? help"); }, 3s));
    ASSERT_TRUE(becomesActive(change));
    xdotool({"key", "Escape"});
    ASSERT_TRUE(becomesActive(configure));
    xdotool({"key", "Escape"});
    EXPECT_EQ(sinkwell.waitForExit(5s), 1) << readFile(scratch_.file("sinkwell.log"));
    EXPECT_EQ(readFile(scratch_.file("sinkwell.log")).find("X error"), std::string::npos)
        << readFile(scratch_.file("sinkwell.log"));
}

TEST_F(e2eConfigureOnX, WithoutAWindowManagerTheDialogDrawsItsOwnFrameAndTakesTheKeyboard) {
    ChildProcess sinkwell({SINKWELL_BINARY, "--settings-dir=" + scratch_.file("settings"), "/c"},
                          withDisplay("sinkwell.log"));
    const ::Window configure = waitForWindow("Configure Sinkwell");
    ASSERT_NE(configure, 0u);
    // Nothing was active, so nothing owns it: the template's place is on the
    // screen, and the X window holds the frame and the caption bar as well,
    // around the client area there.
    EXPECT_EQ(client_->transientFor(configure), 0u);
    EXPECT_EQ(client_->screenPosition(configure), (platform::Point{137 - 5, 81 - 24}));
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(client_->display(), configure, &attributes));
    EXPECT_EQ((platform::Size{attributes.width, attributes.height}), (platform::Size{182 + 10, 150 + 29}));
    EXPECT_TRUE(eventually([&] { return client_->screenshot().at(132 + 28, 57 + 6) == 0x000080; }, 3s))
        << "no active caption drawn";
    // The keyboard reaches it without a manager to hand it over.
    xdotool({"key", "Escape"});
    EXPECT_EQ(sinkwell.waitForExit(5s), 1) << readFile(scratch_.file("sinkwell.log"));
}

// A window manager that has gone (crashed, or killed) leaves its check
// property on the root, naming a window that is gone: that is no manager, and
// asking about the window is no error.
TEST_F(e2eConfigureOnX, AWindowManagerThatHasGoneLeftNoManagerAndNoError) {
    const ::Window gone = client_->showWindow(10, 10, 100, 80, 0x808080, false);
    XDestroyWindow(client_->display(), gone);
    XChangeProperty(client_->display(), client_->root(),
                    XInternAtom(client_->display(), "_NET_SUPPORTING_WM_CHECK", False), XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&gone), 1);
    client_->sync();
    ChildProcess sinkwell({SINKWELL_BINARY, "--settings-dir=" + scratch_.file("settings"), "/c"},
                          withDisplay("sinkwell.log"));
    const ::Window configure = waitForWindow("Configure Sinkwell");
    ASSERT_NE(configure, 0u);
    EXPECT_EQ(client_->screenPosition(configure), (platform::Point{137 - 5, 81 - 24})) << "not in a frame of its own";
    xdotool({"key", "Escape"});
    EXPECT_EQ(sinkwell.waitForExit(5s), 1) << readFile(scratch_.file("sinkwell.log"));
    EXPECT_EQ(readFile(scratch_.file("sinkwell.log")).find("X error"), std::string::npos)
        << readFile(scratch_.file("sinkwell.log"));
}

TEST_F(e2eConfigureOnX, WithoutAWindowManagerTheFocusedWindowOwnsTheDialog) {
    const ::Window owner = startOwner();
    ASSERT_NE(owner, 0u) << "the owner program showed no window";
    // Nobody names an active window: the keyboard focus tells which one is.
    XSetInputFocus(client_->display(), owner, RevertToParent, CurrentTime);
    client_->sync();
    ChildProcess sinkwell({SINKWELL_BINARY, "--settings-dir=" + scratch_.file("settings"), "/c"},
                          withDisplay("sinkwell.log"));
    const ::Window configure = waitForWindow("Configure Sinkwell");
    ASSERT_NE(configure, 0u);
    EXPECT_EQ(client_->transientFor(configure), owner);
    // The template's place from the owner's client area, which here is the
    // whole unframed window, to the dialog's, within its own frame.
    EXPECT_EQ(client_->screenPosition(configure), (platform::Point{40 + 137 - 5, 40 + 81 - 24}));
    xdotool({"key", "Escape"});
    EXPECT_EQ(sinkwell.waitForExit(5s), 1) << readFile(scratch_.file("sinkwell.log"));
}

TEST_F(e2eConfigureOnX, TheWindowManagersCloseButtonCancelsButNotUnderAModalDialog) {
    Openbox manager(server_, *client_, scratch_.path());
    ASSERT_TRUE(manager.ready()) << "openbox manages no windows: " << manager.log();
    ChildProcess sinkwell({SINKWELL_BINARY, "--settings-dir=" + scratch_.file("settings"), "/c"},
                          withDisplay("sinkwell.log"));
    const ::Window configure = waitForWindow("Configure Sinkwell");
    ASSERT_NE(configure, 0u);
    ASSERT_TRUE(becomesActive(configure));
    xdotool({"key", "Tab", "Tab", "space", "shift+Tab", "space"});
    const ::Window change = waitForWindow("Change Password");
    ASSERT_NE(change, 0u);
    // The configure dialog is disabled while the change-password dialog runs.
    client_->requestClose(configure);
    client_->requestClose(change);
    EXPECT_TRUE(eventually([&] { return !client_->windowNamed("Change Password"); }, 3s));
    EXPECT_TRUE(client_->windowNamed("Configure Sinkwell").has_value()) << "the disabled dialog closed";
    client_->requestClose(configure);
    EXPECT_EQ(sinkwell.waitForExit(5s), 1) << readFile(scratch_.file("sinkwell.log"));
    EXPECT_EQ(readFile(scratch_.file("settings/control.ini")), "") << "Cancel wrote something";
}

}  // namespace
}  // namespace e2e
