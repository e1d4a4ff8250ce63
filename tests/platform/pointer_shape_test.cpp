// The pointer's shape as the window beneath it asks for it: hidden over the
// saver's window, the arrow over the password dialog and the message box, so
// that a user can see what to click.
#include <gtest/gtest.h>

#include "platform/headless/headless_backend.h"
#include "platform/runtime/session.h"
#include "tests/support/run_command.h"
#include "tests/support/stored_password.h"
#include "tests/support/scenario.h"

using testing_support::note;
using testing_support::Outcome;
using testing_support::runScenario;
using testing_support::Scenario;
using testing_support::TemporaryDirectory;

namespace {

void notePointer(Scenario& scenario, uint64_t at, const std::string& where) {
    scenario.steps.emplace_back(at, [where] {
        auto& backend = static_cast<platform::HeadlessBackend&>(platform::Session::backend());
        note(where + (backend.cursorVisible() ? ": arrow" : ": hidden"));
    });
}

}  // namespace

TEST(PointerShape, HiddenOverTheSaverAndTheArrowOverItsDialogs) {
    TemporaryDirectory dir;
    dir.write("control.ini", testing_support::protectedSettings("secret"));
    Scenario scenario;
    scenario.session.settingsDirectory = dir.path();
    scenario.headless.timeLimit = 5000;
    // The dialog and the box come up in the middle of the 640x480 screen.
    scenario.script =
        "wait 300\nkey Space\n"
        "wait 200\nmove 320 240\n"
        "wait 100\nmove 5 5\n"
        "wait 100\nmove 320 240\n"
        "wait 100\ntype wrong\nkey Return\n"
        "wait 200\nmove 321 241\n"
        "wait 100\nmove 5 6\n"
        "wait 100\nkey Return\n";
    notePointer(scenario, 250, "saver");
    notePointer(scenario, 550, "dialog");
    notePointer(scenario, 650, "saver behind the dialog");
    notePointer(scenario, 750, "dialog again");
    notePointer(scenario, 1050, "message box");
    notePointer(scenario, 1150, "saver behind the box");
    Outcome outcome = runScenario(scenario);
    EXPECT_EQ(outcome.notes, (std::vector<std::string>{"saver: hidden", "dialog: arrow", "saver behind the dialog: hidden",
                                                       "dialog again: arrow", "message box: arrow",
                                                       "saver behind the box: hidden"}));
}
