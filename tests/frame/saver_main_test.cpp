// Start-up, mode dispatch and shut-down, each scenario in a fresh process.
#include <gtest/gtest.h>

#include "tests/support/scenario.h"

using testing_support::Outcome;
using testing_support::runScenario;
using testing_support::Scenario;

namespace {

// A saver that wakes on the first key after a few ticks.
Scenario saverThatWakes(const std::string& commandLine) {
    Scenario scenario;
    scenario.commandLine = commandLine;
    // Escape comes 300 ms into the run, when the window or the dialog is up. The time limit is far
    // beyond that and only ends a run that the key did not.
    scenario.script = "wait 300\nkey Escape\n";
    scenario.headless.timeLimit = 5000;
    return scenario;
}

bool ranSaverMode(const Outcome& outcome) {
    // The class style is part of the text searched for, so a change of style would make this false
    // for a saver run too. It is also false for a second instance, which registers no class.
    return outcome.hasCall("RegisterClass({0x080B, \"WindowsScreenSaverClass\"})");
}

}  // namespace

TEST(ModeDispatch, WholeTextComparedWithoutRegardToCase) {
    // Owned and Unowned both show the configure dialog. They differ in whether GetActiveWindow is
    // asked for an owner first, which happens for the explicit c switches and not for an empty or
    // unknown command line.
    enum Mode { Saver, Owned, Unowned };
    struct Case {
        const char* commandLine;
        Mode mode;
    };
    // The text is compared whole: a blank before or after the switch, or a further word, makes
    // "/s" an unknown command line, which falls back to the unowned configure dialog.
    const Case cases[] = {
        {"/s", Saver},    {"-s", Saver},    {"s", Saver},    {"/S", Saver},    {"-S", Saver},      {"S", Saver},
        {"/c", Owned},    {"-C", Owned},    {"c", Owned},    {"/C", Owned},    {"", Unowned},      {"/s x", Unowned},
        {" /s", Unowned}, {"/s ", Unowned}, {"/x", Unowned}, {"/ss", Unowned}, {"saver", Unowned}, {"/c x", Unowned},
    };
    for (const Case& c : cases) {
        // The same key wakes the saver and, in configure mode, cancels the
        // configure dialog.
        Outcome outcome = runScenario(saverThatWakes(c.commandLine));
        EXPECT_EQ(ranSaverMode(outcome), c.mode == Saver) << "command line '" << c.commandLine << "'";
        EXPECT_EQ(outcome.hasCall("GetActiveWindow("), c.mode == Owned) << "command line '" << c.commandLine << "'";
        EXPECT_EQ(outcome.hasCall("DialogBox(0x0A11, #2003"), c.mode != Saver)
            << "command line '" << c.commandLine << "'";
        // The exit status tells the modes apart as well: a cancelled configure dialog still ends
        // the program with 1, while the woken saver ends with 0.
        EXPECT_EQ(outcome.status, c.mode == Saver ? 0 : 1) << "command line '" << c.commandLine << "'";
    }
}

TEST(ModeDispatch, SaverSwitchesAreTriedInOrderUntilOneMatches) {
    Outcome outcome = runScenario(saverThatWakes("-s"));
    // The number of comparisons shows the position of the match. "-s" matches on the second, "/c"
    // on the fourth after the three saver forms have failed, and "x" goes through all six.
    EXPECT_EQ(outcome.calls("lstrcmpi").size(), 2u);
    Outcome configure = runScenario(saverThatWakes("/c"));
    EXPECT_EQ(configure.calls("lstrcmpi").size(), 4u);
    Outcome other = runScenario(saverThatWakes("x"));
    EXPECT_EQ(other.calls("lstrcmpi").size(), 6u);
}

TEST(StartUp, PreparesInTheFixedOrderAndUndoesInTheSameOrder) {
    Scenario scenario = saverThatWakes("/s");
    scenario.session.penExtension = true;
    Outcome outcome = runScenario(scenario);
    ASSERT_EQ(outcome.status, 0);
    // The clean-up at the end of the list goes pen, hook, procedure instance, as the set-up did.
    // The hook has to go before the instance is freed, because the hook calls through it.
    const char* const order[] = {
        "GetSystemMetrics(41) -> 2592",
        "GetProcAddress(0x0A20, \"RegisterPenApp\") -> entry",
        "RegisterPenApp(0x0001, 1)",
        "LoadString(0x0A11, 1007, buffer, 40) -> 20",
        "RegisterWindowMessage(\"ScreenSaver.Sinkwell\") -> 0xC000",
        "MakeProcInstance(proc, 0x0A11) -> instance",
        "SetWindowsHook(-1, proc)",
        "lstrcmpi(",
        "RegisterClass(",
        "RegisterPenApp(0x0001, 0)",
        "UnhookWindowsHook(-1, proc)",
        "FreeProcInstance(instance)",
    };
    int at = 0;
    for (const char* step : order) {
        int found = outcome.find(step, at);
        // find gives -1 for a missing step, which is below any value of at, so one check covers
        // both a missing step and one out of order. It must end the test, or at would go back to
        // 0.
        ASSERT_GE(found, at) << "missing or out of order: " << step;
        // Searching on from the line after the match keeps one trace line from serving as two
        // steps.
        at = found + 1;
    }
    EXPECT_EQ(outcome.calls("RegisterPenApp").size(), 2u);
    EXPECT_EQ(outcome.find("GetMessage(", outcome.find("RegisterPenApp(0x0001, 0)")), -1)
        << "the pen is unregistered only after the loop has ended";
}

TEST(StartUp, WithoutPenSupportThePenIsNeverCalled) {
    Outcome outcome = runScenario(saverThatWakes("/s"));
    // The lookup is made even without pen support, with a module handle of 0. It is the NULL
    // result that keeps the pen calls away.
    EXPECT_TRUE(outcome.hasCall("GetProcAddress(0x0000, \"RegisterPenApp\") -> NULL"));
    EXPECT_TRUE(outcome.calls("RegisterPenApp").empty());
}

TEST(StartUp, FailedMessageRegistrationInstallsNoFilterAndTheModeStillRuns) {
    Scenario scenario = saverThatWakes("/s");
    // A fault number of 0 makes every call of that function fail; a positive one picks a single
    // call, counted from 1.
    scenario.faults = {{"RegisterWindowMessage", 0}};
    Outcome outcome = runScenario(scenario);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_TRUE(ranSaverMode(outcome));
    EXPECT_TRUE(outcome.hasCall("RegisterWindowMessage(\"ScreenSaver.Sinkwell\") -> 0x0000"));
    // With no help message there is nothing for the filter to post, so all four calls of its life
    // are absent, the two at the end included.
    EXPECT_TRUE(outcome.calls("MakeProcInstance").empty());
    EXPECT_TRUE(outcome.calls("SetWindowsHook").empty());
    EXPECT_TRUE(outcome.calls("UnhookWindowsHook").empty());
    EXPECT_TRUE(outcome.calls("FreeProcInstance").empty());
}

TEST(SaverMode, SecondInstanceMakesNoWindowButStillInstallsAndRemovesTheFilter) {
    Scenario scenario = saverThatWakes("/s");
    scenario.headless.previousInstance = true;
    Outcome outcome = runScenario(scenario);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_TRUE(outcome.calls("RegisterClass").empty());
    EXPECT_TRUE(outcome.calls("CreateWindowEx").empty());
    // No window means no message loop. A loop entered here would wait for a quit message that no
    // window could post.
    EXPECT_TRUE(outcome.calls("GetMessage").empty());
    EXPECT_TRUE(outcome.hasCall("SetWindowsHook(-1, proc)"));
    EXPECT_TRUE(outcome.hasCall("UnhookWindowsHook(-1, proc)"));
}

TEST(SaverMode, FailedWindowCreationEndsAtOnceWithZero) {
    for (const char* call : {"RegisterClass", "CreateWindowEx"}) {
        Scenario scenario = saverThatWakes("/s");
        scenario.faults = {{call, 0}};
        Outcome outcome = runScenario(scenario);
        EXPECT_EQ(outcome.status, 0) << call;
        EXPECT_TRUE(outcome.calls("GetMessage").empty()) << call;
        // The early end still goes through the common clean-up, so the hook does not stay
        // installed after a failed start.
        EXPECT_TRUE(outcome.hasCall("UnhookWindowsHook(-1, proc)")) << call;
    }
}

TEST(SaverMode, AWakeUpEndsTheRunWithTheQuitCode) {
    Outcome outcome = runScenario(saverThatWakes("/s"));
    EXPECT_EQ(outcome.status, 0);
    EXPECT_TRUE(outcome.hasCall("PostQuitMessage(0)"));
    // Message 0x0012 is WM_QUIT, for which GetMessage returns 0 and so ends the loop. The value
    // after it is the code given to PostQuitMessage, which becomes the exit status.
    EXPECT_TRUE(outcome.hasCall("GetMessage({0x0000, 0x0012, 0x0000, 0x00000000}, 0x0000, 0x0000, 0x0000) -> 0"));
}
