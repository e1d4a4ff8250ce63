#include <gtest/gtest.h>

#include "platform/lock/monitor_layout.h"

namespace platform::lock {
namespace {

// A wide monitor on the left and the primary one, smaller, on the right.
TEST(ProgramScreen, EveryMonitorsPointLiesOnTheProgramsScreen) {
    MonitorLayout layout;
    layout.root = Rect{0, 0, 1664, 768};
    layout.primary = Rect{1024, 0, 1664, 480};
    layout.several = true;
    layout.monitors = {Rect{0, 0, 1024, 768}, layout.primary};
    struct Case {
        Point onRoot;
        Point expected;
    };
    const Case cases[] = {
        {{1024, 0}, {0, 0}},                                  // the primary monitor's corner is the program's
        {{1300, 200}, {276, 200}}, {{100, 200}, {100, 200}},  // the same place on the left monitor
        {{140, 200}, {140, 200}},                             // so a move of 40 px there is one here
        {{900, 700}, {639, 479}},                             // clamped where the left monitor is larger
        {{1400, 600}, {376, 479}},                            // below the primary monitor, on no monitor
    };
    for (const Case& test : cases) {
        EXPECT_EQ(onProgramScreen(layout, test.onRoot), test.expected) << test.onRoot.x << "," << test.onRoot.y;
    }
}

TEST(ProgramScreen, WithOneMonitorIsTheRoot) {
    MonitorLayout layout;
    layout.root = layout.primary = Rect{0, 0, 640, 480};
    EXPECT_EQ(onProgramScreen(layout, Point{10, 20}), (Point{10, 20}));
    EXPECT_EQ(onProgramScreen(layout, Point{700, -5}), (Point{639, 0}));
}

}  // namespace
}  // namespace platform::lock
