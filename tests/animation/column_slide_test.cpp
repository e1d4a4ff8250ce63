// The column slide on the headless screen: layout, pixels, timer and limits.
#include <gtest/gtest.h>

#include <numeric>

#include "animation/column_slide.h"
#include "animation/random.h"
#include "platform/user/compositor.h"
#include "platform/headless/headless_backend.h"
#include "saver/saver_window.h"
#include "tests/support/scenario.h"
#include "tests/support/sunk_picture.h"

using testing_support::note;
using testing_support::Outcome;
using testing_support::runScenario;
using testing_support::Scenario;

namespace {

// The cast is unchecked, so this may be called only while the session runs on the headless
// backend.
platform::HeadlessBackend& headless() {
    return static_cast<platform::HeadlessBackend&>(platform::Session::backend());
}

// Presents before reading, so that the image includes what a step drew a moment ago and not just
// the last frame shown.
platform::Image screenNow() {
    platform::Compositor::instance().present();
    const platform::MemorySurface& screen = headless().screen();
    return screen.read(platform::Rect::fromSize({}, screen.size()));
}

std::vector<int> offsets() {
    std::vector<int> all;
    for (const SlideColumn& column : columns) all.push_back(column.offset);
    return all;
}

// Notes how the screen differs from the test picture sunk by the offsets.
void noteScreenAgainstOffsets() {
    // The offsets and columnWidth are read as they stand at the call. An empty mismatch means
    // agreement; otherwise its text becomes the note, so a failed expectation shows the
    // difference.
    platform::Image picture = platform::testPicture(headless().screenSize());
    std::string mismatch = testing_support::sinkMismatch(screenNow(), picture, offsets(), columnWidth);
    note(mismatch.empty() ? "screen matches" : mismatch);
}

// The clock's start value decides which columns slide, because it becomes the generator's seed.
// Tests that look at recorded calls turn the trace back on, and tests that outlast 20 seconds
// raise the time limit.
Scenario saverOn(platform::Size screen, uint64_t clock = 0) {
    Scenario scenario;
    scenario.headless.screen = screen;
    scenario.headless.clockStart = clock;
    scenario.headless.timeLimit = 20000;
    scenario.trace = false;
    return scenario;
}

// Slides column k through the saver's own slide, by seeding the generator
// with a value whose next draw chooses k.
void slide(int k) {
    // Tries seeds from 0 upwards until the first draw gives k: seed 0 gives 38 and seed 1 gives
    // 41, so slide(41) stops at seed 1. k must lie from 0 to COLUMN_COUNT - 1, or the loop never
    // ends.
    WORD seed = 0;
    for (;; ++seed) {
        SeedRandom(seed);
        if (NextRandom() % COLUMN_COUNT == k) break;
    }
    // The trial draw has moved the generator on, so the seed is set again before the slide makes
    // its own draw.
    SeedRandom(seed);
    SlideOneColumn(saverWindow);
}

// Appends the key press that ends the saver. It must come later than the test's last step, which
// needs the window still up.
void wakeAt(Scenario& scenario, uint64_t ms) {
    scenario.script += "wait " + std::to_string(ms) + "\nkey Space\n";
}

}  // namespace

// The column width is the screen width over 80, rounded up: 1024 gives 13, 81 gives 2 and 79 gives
// 1. The columns therefore reach the right edge in each case, and the last ones may start beyond
// it.
TEST(ColumnLayout, CoversTheWidthAndIsMadeOnTheFirstTick) {
    struct Case {
        int width;
        int columnWidth;
    };
    const Case cases[] = {{640, 8}, {800, 10}, {1024, 13}, {80, 1}, {81, 2}, {79, 1}};
    for (const Case& c : cases) {
        Scenario scenario = saverOn({c.width, 60});
        // The timer's period is 120 ms, so 60 falls before the first tick and 130 just after it.
        scenario.steps.emplace_back(60, [] { note("pending " + std::to_string(layoutPending)); });
        scenario.steps.emplace_back(130, [] {
            std::string xs;
            for (const SlideColumn& column : columns) xs += std::to_string(column.x) + " ";
            note("pending " + std::to_string(layoutPending) + " width " + std::to_string(columnWidth));
            note(xs);
        });
        wakeAt(scenario, 200);
        Outcome outcome = runScenario(scenario);
        ASSERT_EQ(outcome.notes.size(), 3u) << c.width;
        EXPECT_EQ(outcome.notes[0], "pending 1") << c.width;
        EXPECT_EQ(outcome.notes[1], "pending 0 width " + std::to_string(c.columnWidth)) << c.width;
        std::string expected;
        for (int i = 0; i < 80; ++i) expected += std::to_string(i * c.columnWidth) + " ";
        EXPECT_EQ(outcome.notes[2], expected) << c.width;
    }
}

TEST(ColumnSlide, TheFirstSlidesMovePicturesDownFivePixelsUnderBlack) {
    // Seed 0 (tick count 0): the first ticks choose 38, 39 | 38, 37 | 55, 37.
    Scenario scenario = saverOn({640, 480});
    // Ticks come at 120, 240 and 360 ms, and each adds two slides of 5 pixels, so the sum grows by
    // 10 between steps. At the end columns 38 and 37 stand at 10 and columns 39 and 55 at 5, which
    // makes 30.
    for (uint64_t at : {60, 130, 250, 370}) {
        scenario.steps.emplace_back(at, [] {
            noteScreenAgainstOffsets();
            std::vector<int> all = offsets();
            note("sum " + std::to_string(std::accumulate(all.begin(), all.end(), 0)));
        });
    }
    wakeAt(scenario, 400);
    Outcome outcome = runScenario(scenario);
    ASSERT_EQ(outcome.status, 0);
    const std::vector<std::string> expected = {"screen matches", "sum 0",  "screen matches", "sum 10",
                                               "screen matches", "sum 20", "screen matches", "sum 30"};
    EXPECT_EQ(outcome.notes, expected);
}

TEST(ColumnSlide, OneColumnChosenTwiceInATickSinksTenPixels) {
    // Seed 119: both draws of the first tick choose column 27.
    Scenario scenario = saverOn({640, 480}, 119);
    scenario.steps.emplace_back(130, [] {
        note("column 27 at " + std::to_string(columns[27].offset));
        noteScreenAgainstOffsets();
    });
    wakeAt(scenario, 200);
    Outcome outcome = runScenario(scenario);
    EXPECT_EQ(outcome.notes, (std::vector<std::string>{"column 27 at 10", "screen matches"}));
}

TEST(ColumnSlide, AnyTimerIdentifierSlidesTwoColumns) {
    Scenario scenario = saverOn({640, 480});
    scenario.steps.emplace_back(130, [] {
        // The saver's own timer is 200; the other identifiers must act the same. Sums are compared
        // because the draws decide which columns move, while two slides add 10 whichever they are.
        for (WPARAM id : {7, 0, 200, 0xFFFF}) {
            std::vector<int> before = offsets();
            SendMessage(saverWindow, WM_TIMER, id, 0);
            std::vector<int> after = offsets();
            note(std::to_string(std::accumulate(after.begin(), after.end(), 0) -
                                std::accumulate(before.begin(), before.end(), 0)));
        }
        noteScreenAgainstOffsets();
    });
    wakeAt(scenario, 200);
    Outcome outcome = runScenario(scenario);
    EXPECT_EQ(outcome.notes, (std::vector<std::string>{"10", "10", "10", "10", "screen matches"}));
}

TEST(ColumnSlide, ColumnsBeyondTheRightEdgeGrowButDrawNothing) {
    // 1024 / 80 leaves 64: columns 13 wide, 78 partly and 79 wholly off the screen.
    Scenario scenario = saverOn({1024, 100});
    scenario.steps.emplace_back(130, [] {
        // The first tick chose columns 38 and 39, so column 79 starts at 0 and three slides bring
        // it to 15. Its left edge, 79 * 13 = 1027, lies past the last pixel, 1023.
        for (int i = 0; i < 3; ++i) {
            platform::Image before = screenNow();
            slide(79);
            note(screenNow().pixels == before.pixels ? "unchanged" : "changed");
        }
        note("x " + std::to_string(columns[79].x) + " offset " + std::to_string(columns[79].offset));
        // Column 78 starts at 1014, so only 10 of its 13 pixels are on the screen.
        slide(78);
        noteScreenAgainstOffsets();
    });
    wakeAt(scenario, 200);
    Outcome outcome = runScenario(scenario);
    const std::vector<std::string> expected = {"unchanged", "unchanged", "unchanged", "x 1027 offset 15",
                                               "screen matches"};
    EXPECT_EQ(outcome.notes, expected);
}

TEST(ColumnSlide, EraseRequestsNeverReachTheDefaultAndChangeNothing) {
    Scenario scenario = saverOn({200, 100});
    scenario.trace = true;
    scenario.steps.emplace_back(60, [] {
        platform::Image before = screenNow();
        HDC hdc = GetDC(saverWindow);
        note("result " + std::to_string(SendMessage(saverWindow, WM_ERASEBKGND, hdc, 0)));
        ReleaseDC(saverWindow, hdc);
        note(screenNow().pixels == before.pixels ? "unchanged" : "changed");
    });
    // Waking at 100 ms ends the run before the first tick at 120, so no slide can alter the
    // screen.
    wakeAt(scenario, 100);
    Outcome outcome = runScenario(scenario);
    EXPECT_EQ(outcome.notes, (std::vector<std::string>{"result 0", "unchanged"}));
    for (const std::string& call : outcome.calls("DefWindowProc")) {
        EXPECT_EQ(call.find("DefWindowProc(0x0100, 0x0014,"), std::string::npos) << call;
    }
    EXPECT_TRUE(outcome.hasCall("DispatchMessage({0x0100, 0x000F")) << "the window was painted";
}

TEST(ColumnSlide, WithoutATimerTheScreenNeverChanges) {
    Scenario scenario = saverOn({320, 200});
    scenario.trace = true;
    scenario.faults = {{"SetTimer", 0}};
    scenario.steps.emplace_back(60000, [] {
        note("timer " + std::to_string(slideTimer));
        noteScreenAgainstOffsets();
    });
    wakeAt(scenario, 61000);
    scenario.headless.timeLimit = 120000;
    Outcome outcome = runScenario(scenario);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.notes, (std::vector<std::string>{"timer 0", "screen matches"}));
    EXPECT_TRUE(outcome.calls("KillTimer").empty());
    EXPECT_TRUE(outcome.hasCall("SetTimer(0x0100, 200, 120, NULL) -> 0"));
}

TEST(ColumnSlide, DestructionStopsTheTimer) {
    Scenario scenario = saverOn({320, 200});
    scenario.trace = true;
    wakeAt(scenario, 500);
    Outcome outcome = runScenario(scenario);
    int destroy = outcome.find("PostQuitMessage(0)");
    int kill = outcome.find("KillTimer(0x0100, 200) -> 1");
    // Needed beside the order check, which a negative index for an absent call would pass.
    EXPECT_GE(kill, 0);
    EXPECT_LT(kill, destroy);
}

TEST(ColumnSlide, AFinishedColumnStaysBlackAndStopsAtTheLargestOffset) {
    Scenario scenario = saverOn({160, 50});
    scenario.steps.emplace_back(130, [] {
        // The first two starts have room for a whole slide of 5, the second ending exactly at
        // 32767; the third must stay there and not wrap to a negative offset. Writing the offset
        // by hand moves no pixels.
        for (int start : {32760, 32762, 32767}) {
            columns[5].offset = (INT)start;
            platform::Image before = screenNow();
            slide(5);
            note(std::to_string(start) + " -> " + std::to_string(columns[5].offset) +
                 (screenNow().pixels == before.pixels ? " unchanged" : " changed"));
        }
    });
    wakeAt(scenario, 200);
    Outcome outcome = runScenario(scenario);
    const std::vector<std::string> expected = {"32760 -> 32765 unchanged", "32762 -> 32767 unchanged",
                                               "32767 -> 32767 unchanged"};
    EXPECT_EQ(outcome.notes, expected);
}

TEST(ColumnSlide, TenHoursOfSinkingLeaveABlackScreenAndSaneOffsets) {
    // 80 columns of one pixel, 10 rows: every column is black after two
    // slides, and ten hours give each column some 7500 slides, past the
    // largest offset.
    Scenario scenario = saverOn({80, 10});
    // Ten hours are 300,000 ticks, or 600,000 slides, which is 7500 for a column on average. About
    // 6554 slides reach 32767.
    const uint64_t tenHours = 10ull * 3600 * 1000;
    scenario.headless.timeLimit = tenHours + 10000;
    scenario.steps.emplace_back(tenHours, [] {
        int atLargest = 0;
        bool sane = true;
        for (const SlideColumn& column : columns) {
            // Draws are uneven, so the test asks only that more than 40 of the 80 columns have
            // reached the limit.
            atLargest += column.offset == 32767 ? 1 : 0;
            // Ten is the screen's height: a smaller offset would mean a column not yet black, and
            // a negative one an overflow.
            sane = sane && column.offset >= 10;
        }
        note(std::string(sane ? "sane" : "negative or small offset") +
             ", at largest: " + std::to_string(atLargest > 40));
        platform::Image screen = screenNow();
        bool black = std::all_of(screen.pixels.begin(), screen.pixels.end(), [](platform::Color c) { return c == 0; });
        note(black ? "black" : "not black");
    });
    wakeAt(scenario, tenHours + 100);
    Outcome outcome = runScenario(scenario);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.notes, (std::vector<std::string>{"sane, at largest: 1", "black"}));
}
