// The text buffers: what is loaded, where, in which order and how much.
#include <gtest/gtest.h>

#include <cstring>

#include "frame/saver_main.h"
#include "frame/texts.h"
#include "tests/support/scenario.h"

using testing_support::note;
using testing_support::Outcome;
using testing_support::runScenario;
using testing_support::Scenario;

namespace {

std::string shown(const char* text) {
    std::string out;
    // Line breaks are written out as a backslash and an n, so a message with blank lines in it
    // stays one line in the notes and can be compared with a plain literal.
    for (const char* c = text; *c != '\0'; ++c) out += *c == '\n' ? std::string("\\n") : std::string(1, *c);
    return out;
}

}  // namespace

// Ten loads are expected for nine texts: the first, 1007, belongs to start-up, before the mode is
// chosen, and the window's creation adds the other nine.
TEST(Texts, SaverWindowCreationLoadsTheNineTextsInTheirOrder) {
    Scenario scenario;
    scenario.script = "wait 200\nkey Space\n";
    // The buffers are read at 100 ms, after the window has been created and before the key at 200
    // ms ends the saver.
    scenario.steps = {{100, [] {
                           note(std::string("1000 ") + keyPasswordProtected);
                           note(std::string("1001 ") + settingsFileName);
                           note(std::string("1002 ") + sharedSection);
                           note(std::string("1003 ") + keyPassword);
                           note(std::string("1004 ") + shown(textPasswordsDiffer));
                           note(std::string("1005 ") + captionChangePassword);
                           note(std::string("1006 ") + shown(textOldPasswordWrong));
                           note(std::string("1007 ") + saverSection);
                           note(std::string("1008 ") + shown(textNoHelpMemory));
                           note(std::string("1009 ") + helpFileName);
                           note(std::string("caption '") + dialogCaption + "'");
                           // The length matches the 113 that LoadString returns below, so the
                           // longest text arrived whole in its buffer of 255.
                           note("1008 length " + std::to_string(std::strlen(textNoHelpMemory)));
                       }}};
    Outcome outcome = runScenario(scenario);
    ASSERT_EQ(outcome.status, 0);

    const std::vector<std::string> expected = {
        "1000 PWProtected",
        "1001 control.ini",
        "1002 ScreenSaver",
        "1003 Password",
        "1004 The values for New Password and Retype New Password do not match.\\n\\nTry again.",
        "1005 Change Password",
        "1006 The value for Old Password is not correct.\\n\\nCheck your screen-saver password, and then try again.",
        "1007 ScreenSaver.Sinkwell",
        "1008 Not enough memory to start Help.\\n\\nQuit one or more applications to increase available memory, and "
        "then try again.",
        "1009 control.hlp",
        "caption 'Sinkwell'",
        "1008 length 113",
    };
    EXPECT_EQ(outcome.notes, expected);

    std::vector<std::string> loads = outcome.calls("LoadString");
    // The result is the number of characters without the closing zero: "ScreenSaver.Sinkwell"
    // gives 20, and the 11 of "control.ini" fit a buffer of 13. Note that 1009 is loaded before
    // 1008.
    const std::vector<std::string> order = {
        "LoadString(0x0A11, 1007, buffer, 40) -> 20", "LoadString(0x0A11, 1000, buffer, 22) -> 11",
        "LoadString(0x0A11, 1001, buffer, 13) -> 11", "LoadString(0x0A11, 1002, buffer, 22) -> 11",
        "LoadString(0x0A11, 1003, buffer, 16) -> 8",  "LoadString(0x0A11, 1004, buffer, 255) -> 77",
        "LoadString(0x0A11, 1005, buffer, 30) -> 15", "LoadString(0x0A11, 1006, buffer, 255) -> 97",
        "LoadString(0x0A11, 1009, buffer, 13) -> 11", "LoadString(0x0A11, 1008, buffer, 255) -> 113",
    };
    // Comparing the whole list also catches a text that is loaded twice or in excess.
    EXPECT_EQ(loads, order);
}

TEST(Texts, ConfigureModeLoadsOnlyTheSaverSectionAtStartUp) {
    Scenario scenario;
    scenario.commandLine = "";
    // Without the configure dialog (its procedure instance is the second one
    // made, after the help filter's) nothing but start-up loads a text.
    scenario.faults = {{"MakeProcInstance", 2}};
    Outcome outcome = runScenario(scenario);
    // The saver section is needed in either mode, as it is loaded before the command line is
    // looked at; the other texts wait until a window or dialog asks for them.
    EXPECT_EQ(outcome.calls("LoadString"), std::vector<std::string>{"LoadString(0x0A11, 1007, buffer, 40) -> 20"});
}
