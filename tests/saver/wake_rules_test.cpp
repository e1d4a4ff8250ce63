// The wake-up rules of the saver window, with a gate that tests control.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/headless/headless_backend.h"
#include "saver/saver_window.h"
#include "tests/saver/scripted_gate.h"
#include "tests/support/scenario.h"

using testing_support::note;
using testing_support::Outcome;
using testing_support::runScenario;
using testing_support::Scenario;

namespace {

// The exit status of a run that reaches its time limit with the saver still up. A saver that was
// allowed to end gives 0, so the status alone tells whether a wake-up succeeded.
constexpr int stillRunning = 124;

Scenario saver(const std::string& script) {
    Scenario scenario;
    scenario.script = script;
    // The limit has to lie beyond the last step of a script; otherwise a saver that should have
    // woken would also count as still running.
    scenario.headless.timeLimit = 3000;
    return scenario;
}

size_t gateCalls(const Outcome& outcome) {
    // The gate starts its note with "gate ", and the tests' own notes begin with other words.
    // rfind from position 0 tests for that prefix.
    return static_cast<size_t>(std::count_if(outcome.notes.begin(), outcome.notes.end(),
                                             [](const std::string& n) { return n.rfind("gate ", 0) == 0; }));
}

// Sets the gate's answers once the saver is up.
void answer(Scenario& scenario, std::deque<int> answers) {
    // The answers are copied into the step, because it runs later, inside runScenario. Once they
    // are used up the gate allows, so a test that expects one refusal also notices an unwanted
    // second call: the saver would end.
    scenario.steps.emplace_back(0, [answers] { scriptedGate.answers = answers; });
}

}  // namespace

TEST(MovementTest, WakesOnlyBeyondThreePixelsFromTheReference) {
    struct Case {
        const char* what;
        const char* moves;  // after the reference move to (100, 100)
        bool wakes;
    };
    // The distance is the sum of the horizontal and vertical offsets, and more than 3 wakes: 2 + 1
    // = 3 does not, 2 + 2 = 4 does. It is measured from a fixed reference, not from the last
    // position, so single steps to 101, 102 and 103 stay within it and 104 wakes.
    const Case cases[] = {
        {"2 right and 1 down", "move 102 101\n", false},
        {"2 right and 2 down", "move 102 102\n", true},
        {"4 right", "move 104 100\n", true},
        {"3 left", "move 97 100\n", false},
        {"2 left and 2 up", "move 98 98\n", true},
        {"small moves that add up",
         "move 101 100\nwait 50\nmove 102 100\nwait 50\nmove 103 100\nwait 50\nmove 104 100\n", true},
        {"small moves that come back", "move 102 100\nwait 50\nmove 100 101\nwait 50\nmove 101 101\n", false},
    };
    for (const Case& c : cases) {
        Outcome outcome = runScenario(saver(std::string("wait 200\nmove 100 100\nwait 100\n") + c.moves));
        EXPECT_EQ(outcome.status, c.wakes ? 0 : stillRunning) << c.what;
        EXPECT_EQ(gateCalls(outcome), c.wakes ? 1u : 0u) << c.what;
    }
}

TEST(MovementTest, TheFirstMoveOnlyTakesTheReferenceHoweverFar) {
    // The first move goes far from the starting position but calls no gate. The second is measured
    // from (600, 450), and the single note shows that it alone woke the saver, with the cursor
    // where the move left it.
    Outcome outcome = runScenario(saver("wait 200\nmove 600 450\nwait 100\nmove 5 5\n"));
    ASSERT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.notes, std::vector<std::string>{"gate 1 at 5,5"});
    Outcome once = runScenario(saver("wait 200\nmove 600 450\n"));
    EXPECT_EQ(once.status, stillRunning);
}

TEST(MovementTest, AfterARefusedMoveTheNextMoveTakesANewReference) {
    // The move to 110 is 10 from the reference and is refused, which drops the reference. The move
    // to 120 then sets a new one without asking, and (122, 101) is 2 + 1 = 3 from it. Had the old
    // reference stayed, the move to 120 would have called the gate again and, with no answer left,
    // ended the saver.
    Scenario scenario = saver(
        "wait 200\nmove 100 100\nwait 100\nmove 110 100\nwait 100\nmove 120 100\n"
        "wait 100\nmove 122 101\n");
    answer(scenario, {0});
    Outcome outcome = runScenario(scenario);
    EXPECT_EQ(outcome.status, stillRunning);
    EXPECT_EQ(outcome.notes, std::vector<std::string>{"gate 1 at 110,100"});
}

TEST(MovementTest, AfterARefusedKeyOrButtonTheOldReferenceStays) {
    for (const char* wake : {"key Space\n", "press left\n"}) {
        Scenario scenario =
            saver(std::string("wait 200\nmove 100 100\nwait 100\n") + wake + "wait 100\nmove 102 102\n");
        answer(scenario, {0});
        Outcome outcome = runScenario(scenario);
        EXPECT_EQ(outcome.status, 0) << wake;
        EXPECT_EQ(gateCalls(outcome), 2u) << wake;
    }
}

TEST(Deactivation, IsJudgedLikeAMouseMove) {
    struct Case {
        const char* what;
        UINT message;
        bool referenceFirst;  // a move to (100, 100) before the deactivation
        // Used only when `referenceFirst` is set; the first case ignores it.
        POINT cursorBefore;   // where the cursor is when it comes (moved without a message)
        bool wakes;
    };
    const Case cases[] = {
        {"without a reference it takes one", WM_ACTIVATE, false, {300, 300}, false},
        {"within three of the reference", WM_ACTIVATE, true, {102, 101}, false},
        {"beyond three of the reference", WM_ACTIVATE, true, {110, 100}, true},
        {"the task losing activation", WM_ACTIVATEAPP, true, {110, 100}, true},
    };
    for (const Case& c : cases) {
        Scenario scenario = saver(c.referenceFirst ? "wait 200\nmove 100 100\n" : "");
        scenario.steps.emplace_back(500, [c] {
            // The pointer moves without a motion message, as when another
            // program takes the activation while the saver is not looking.
            if (c.referenceFirst) {
                // The reference is shifted the opposite way instead of moving the pointer, which
                // gives the same distance. For a cursor at 110 the reference becomes 100 + 100 -
                // 110 = 90, and the real cursor at 100 is 10 away from it.
                referenceCursor.x = (INT)(referenceCursor.x + 100 - c.cursorBefore.x);
                referenceCursor.y = (INT)(referenceCursor.y + 100 - c.cursorBefore.y);
            }
            // A wParam of 0 means that activation is being lost. SendMessage returns after the
            // saver has handled it, so the note below records the state it left.
            SendMessage(saverWindow, c.message, 0, 0);
            note("captured " + std::to_string(cursorCaptured));
        });
        Outcome outcome = runScenario(scenario);
        EXPECT_EQ(outcome.status, c.wakes ? 0 : stillRunning) << c.what;
        EXPECT_EQ(gateCalls(outcome), c.wakes ? 1u : 0u) << c.what;
        // Expected in all four cases, including the first, where no mouse move came before and the
        // deactivation itself has to set the flag.
        EXPECT_NE(std::find(outcome.notes.begin(), outcome.notes.end(), "captured 1"), outcome.notes.end()) << c.what;
    }
}

TEST(Deactivation, AnotherProgramTakingTheFocusIsRefusedButStillTested) {
    Scenario scenario = saver("wait 200\nmove 100 100\n");
    scenario.steps.emplace_back(500, [] {
        referenceCursor.x = 50;  // the cursor now lies 50 from the reference
        // The cast relies on the scenario running on the headless backend, which is the one that
        // accepts injected events.
        static_cast<platform::HeadlessBackend&>(platform::Session::backend())
            .inject(platform::InputEvent{platform::InputEvent::Kind::FocusLost, {}, {}, 0, 0, 0});
    });
    answer(scenario, {0});
    Outcome outcome = runScenario(scenario);
    EXPECT_EQ(gateCalls(outcome), 1u);
    // 0x001C is WM_ACTIVATEAPP: it still reaches the default procedure although it was tested as a
    // wake-up. 0x0086 is WM_NCACTIVATE, which must not get there.
    EXPECT_TRUE(outcome.hasCall("DefWindowProc(0x0100, 0x001C, 0x0000, 0x00000000)"));
    EXPECT_FALSE(outcome.hasCall("DefWindowProc(0x0100, 0x0086, 0x0000"))
        << "the saver refuses to become inactive while no wake check runs";
}

TEST(KeysAndButtons, AnyPressWakesAtOnceAndAReleaseDoesNot) {
    struct Press {
        const char* script;
        const char* message;  // what reached the saver first
    };
    // The strings are beginnings of traced calls: window, message, wParam. The saver's window
    // handle is 0x0100, which happens to equal WM_KEYDOWN, so in the first entry the two equal
    // numbers mean different things. Alt+X arrives first as 0x0104, WM_SYSKEYDOWN, for the Alt key
    // 0x12.
    const Press presses[] = {
        {"key A\n", "DispatchMessage({0x0100, 0x0100, 0x0041"},
        {"key Alt+X\n", "DispatchMessage({0x0100, 0x0104, 0x0012"},
        {"key F1\n", "DispatchMessage({0x0100, 0x0100, 0x0070"},
        {"press left\n", "DispatchMessage({0x0100, 0x0201"},
        {"press right\n", "DispatchMessage({0x0100, 0x0204"},
        {"press middle\n", "DispatchMessage({0x0100, 0x0207"},
    };
    for (const Press& c : presses) {
        Outcome outcome = runScenario(saver(std::string("wait 200\n") + c.script));
        EXPECT_EQ(outcome.status, 0) << c.script;
        EXPECT_TRUE(outcome.hasCall(c.message)) << c.script;
        // Alt+X holds two key presses, yet the gate is asked once.
        EXPECT_EQ(gateCalls(outcome), 1u) << c.script;
    }

    // A release alone, without its press, as when the saver starts while a
    // key or button is held.
    struct Release {
        platform::InputEvent event;
        const char* passedOn;  // the release goes to the default procedure
    };
    // 0x0101 is WM_KEYUP and 0x0202 is WM_LBUTTONUP. The events are injected because the script's
    // `key` and `press` would bring the press as well.
    const Release releases[] = {
        {{platform::InputEvent::Kind::KeyUp, {}, {}, 'A', 0x1E, 0}, "DefWindowProc(0x0100, 0x0101, 0x0041"},
        {{platform::InputEvent::Kind::ButtonUp, {100, 100}, platform::MouseButton::Left, 0, 0, 0},
         "DefWindowProc(0x0100, 0x0202"},
    };
    for (const Release& c : releases) {
        Scenario release = saver("");
        release.steps.emplace_back(200, [c] {
            static_cast<platform::HeadlessBackend&>(platform::Session::backend()).inject(c.event);
        });
        Outcome outcome = runScenario(release);
        EXPECT_EQ(outcome.status, stillRunning) << c.passedOn;
        EXPECT_EQ(gateCalls(outcome), 0u) << c.passedOn;
        EXPECT_TRUE(outcome.hasCall(c.passedOn)) << c.passedOn;
    }
}

TEST(KeysAndButtons, APressNudgesTheCursorBeforeTheWakeUp) {
    struct Case {
        const char* move;
        const char* gateSees;
    };
    // The cursor normally goes one pixel right and one up. At an edge the blocked coordinate
    // stays, as in 639 or 0, and in the bottom right corner both go inward. In all four cases at
    // least one coordinate changes. The gate notes the position itself, which proves that the
    // nudge comes before the question.
    const Case cases[] = {
        {"move 100 100\n", "gate 1 at 101,99"},
        {"move 639 479\n", "gate 1 at 638,478"},
        {"move 639 200\n", "gate 1 at 639,199"},
        {"move 0 0\n", "gate 1 at 1,0"},
    };
    for (const Case& c : cases) {
        Outcome outcome = runScenario(saver(std::string("wait 200\n") + c.move + "wait 100\npress left\n"));
        EXPECT_EQ(outcome.status, 0) << c.move;
        EXPECT_EQ(outcome.notes, std::vector<std::string>{c.gateSees}) << c.move;
    }
}

TEST(KeysAndButtons, ADoubleClickGivesOneWakeUp) {
    Scenario scenario = saver("wait 200\nmove 100 100\nwait 100\npress left\nwait 100\npress left\n");
    // Two refusals are ready, so a wrongly started second check would show up in the count and not
    // by ending the saver.
    answer(scenario, {0, 0});
    Outcome outcome = runScenario(scenario);
    EXPECT_EQ(outcome.status, stillRunning);
    EXPECT_EQ(gateCalls(outcome), 1u);
    // The second press follows soon enough to arrive as 0x0203, WM_LBUTTONDBLCLK, which goes to
    // the default procedure and does not wake.
    EXPECT_TRUE(outcome.hasCall("DefWindowProc(0x0100, 0x0203"));
}

TEST(SystemCommands, CloseAndScreenSaveAreRefusedAsWholeValues) {
    struct Case {
        WPARAM command;
        bool refused;
    };
    // The system may use the low four bits of a command, and programs often mask them off. The
    // saver compares the full value: SC_CLOSE, 0xF060, is refused, but 0xF061 and 0xF06F are
    // passed on.
    const Case cases[] = {
        {SC_CLOSE, true},           {SC_SCREENSAVE, true}, {SC_CLOSE | 1, false}, {SC_CLOSE | 0x0F, false},
        {SC_SCREENSAVE + 2, false}, {SC_MINIMIZE, false},  {SC_TASKLIST, false},
    };
    for (const Case& c : cases) {
        // The key at 300 ends the saver, so status 0 shows that it still responds after the
        // command at 100.
        Scenario scenario = saver("wait 300\nkey Space\n");
        scenario.steps.emplace_back(100, [c] {
            note("result " + std::to_string(SendMessage(saverWindow, WM_SYSCOMMAND, c.command, 0)));
            note("window " + std::to_string(IsWindow(saverWindow)));
        });
        Outcome outcome = runScenario(scenario);
        char defaultCall[64];
        std::snprintf(defaultCall, sizeof defaultCall, "DefWindowProc(0x0100, 0x0112, 0x%04X", c.command);
        EXPECT_EQ(outcome.hasCall(defaultCall), !c.refused) << std::hex << c.command;
        // The first note is the command's result and the second tells whether the window survived
        // it. The gate's note comes later.
        EXPECT_EQ(outcome.notes.at(1), "window 1") << std::hex << c.command;
        EXPECT_EQ(outcome.status, 0);
    }
}

TEST(Activation, NcActivateIsRefusedOnlyWhileNoWakeCheckRuns) {
    Scenario scenario = saver("wait 300\nkey Space\nwait 300\nkey Space\n");
    scenario.steps.emplace_back(100, [] {
        // For WM_NCACTIVATE a result of 0 refuses the change and nonzero accepts it. Losing
        // activation is refused here, while gaining it is accepted.
        note("outside " + std::to_string(SendMessage(saverWindow, WM_NCACTIVATE, FALSE, 0)));
        note("activating " + std::to_string(SendMessage(saverWindow, WM_NCACTIVATE, TRUE, 0)));
        scriptedGate.answers = {0, 1};
        // The callback stays set for both gate calls, so "inside 1" is expected twice: once in the
        // refused check and once in the allowed one.
        scriptedGate.whileUp = [] {
            note("inside " + std::to_string(SendMessage(saverWindow, WM_NCACTIVATE, FALSE, 0)));
        };
    });
    Outcome outcome = runScenario(scenario);
    EXPECT_EQ(outcome.status, 0);
    // Both gate notes show (320, 240): the first Space, though refused, left the cursor where it
    // was.
    const std::vector<std::string> expected = {"outside 0", "activating 1",      "gate 1 at 320,240",
                                               "inside 1",  "gate 1 at 320,240", "inside 1"};
    EXPECT_EQ(outcome.notes, expected);
}

TEST(WakeUp, ASecondWakeUpWhileTheGateRunsIsRefusedAtOnce) {
    Scenario scenario = saver("wait 300\nkey Space\n");
    scenario.steps.emplace_back(100, [] {
        scriptedGate.answers = {0};
        scriptedGate.whileUp = [] {
            // These are sent from inside the gate, so the saver handles them before the first
            // check has returned. Both must give 0 without a nested gate call, which would add
            // another gate note.
            note("key " + std::to_string(SendMessage(saverWindow, WM_KEYDOWN, 'A', 0)));
            note("button " + std::to_string(SendMessage(saverWindow, WM_LBUTTONDOWN, 0, 0)));
            scriptedGate.whileUp = nullptr;
        };
    });
    Outcome outcome = runScenario(scenario);
    EXPECT_EQ(outcome.status, stillRunning);
    EXPECT_EQ(gateCalls(outcome), 1u);
    EXPECT_NE(std::find(outcome.notes.begin(), outcome.notes.end(), "key 0"), outcome.notes.end());
    EXPECT_NE(std::find(outcome.notes.begin(), outcome.notes.end(), "button 0"), outcome.notes.end());
    // The key is swallowed altogether: it neither starts a check nor reaches the default
    // procedure.
    EXPECT_FALSE(outcome.hasCall("DefWindowProc(0x0100, 0x0100, 0x0041"));
}

TEST(WakeUp, InputAfterTheCloseWasAllowedStartsNoSecondGate) {
    Scenario scenario = saver("wait 300\nkey Space\n");
    scenario.steps.emplace_back(100, [] {
        // Queued before the close that the allowed wake-up posts.
        scriptedGate.whileUp = [] { PostMessage(saverWindow, WM_KEYDOWN, 'B', 0); };
    });
    Outcome outcome = runScenario(scenario);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(gateCalls(outcome), 1u);
    // 0x0042 is the 'B' posted above. This line proves that the saver did receive the key, so the
    // single gate call is not just a key that got lost.
    EXPECT_TRUE(outcome.hasCall("DispatchMessage({0x0100, 0x0100, 0x0042, 0x00000000}) -> 0"));
    EXPECT_FALSE(outcome.hasCall("DefWindowProc(0x0100, 0x0100, 0x0042"));
}

TEST(WakeUp, ARefusedWakeUpGivesTheFocusBack) {
    Scenario scenario = saver("wait 300\nkey Space\n");
    answer(scenario, {0});
    Outcome outcome = runScenario(scenario);
    EXPECT_EQ(outcome.status, stillRunning);
    int gate = outcome.find("GetCursorPos(");
    // The search starts at the cursor query, so a SetFocus made earlier, while the saver was
    // starting, does not count.
    EXPECT_GE(outcome.find("SetFocus(0x0100)", gate), 0);
}

TEST(SaverWindow, HidesTheCursorFromTheStart) {
    Scenario scenario = saver("wait 300\nkey Space\n");
    // The state is noted at 100, before the key at 300, so it is the one set at the start and not
    // a result of the wake-up.
    scenario.steps.emplace_back(100, [] {
        auto& backend = static_cast<platform::HeadlessBackend&>(platform::Session::backend());
        note(backend.cursorVisible() ? "cursor shown" : "cursor hidden");
    });
    Outcome outcome = runScenario(scenario);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.notes, (std::vector<std::string>{"cursor hidden", "gate 1 at 320,240"}));
}
