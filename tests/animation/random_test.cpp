/*
 * Pins the generator's first draws, reduced to 80 columns, and checks that seeding replaces the
 * whole state and that draws stay at or below 32767.
 */
#include <gtest/gtest.h>

#include "animation/random.h"

TEST(RandomGenerator, GivesTheKnownColumnsFromItsFirstStates) {
    struct Case {
        bool seeded;
        WORD seed;
        int columns[6];
    };
    // The unseeded case must come first and needs a generator that nothing has yet drawn from or
    // seeded in this process.
    const Case cases[] = {
        {false, 0, {41, 67, 14, 20, 49, 44}},  // the state before any seeding is 1
        {true, 0, {38, 39, 38, 37, 55, 37}},
        {true, 1, {41, 67, 14, 20, 49, 44}},
    };
    for (const Case& c : cases) {
        if (c.seeded) SeedRandom(c.seed);
        for (int i = 0; i < 6; i++) EXPECT_EQ(NextRandom() % 80, c.columns[i]) << "seed " << c.seed << " draw " << i;
    }
}

TEST(RandomGenerator, SeedingClearsTheUpperHalfAndDrawsStayIn15Bits) {
    randomSeed = 0xFFFFFFFFUL;
    SeedRandom(0xFFFF);
    EXPECT_EQ(randomSeed, 0x0000FFFFUL);
    for (int i = 0; i < 100000; i++) ASSERT_LE(NextRandom(), 32767);
}
