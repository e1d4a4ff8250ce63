/*
 * Advances one shared state per draw and returns its bits 16 to 30.
 */
#include "animation/random.h"

DWORD randomSeed = 1;

void SeedRandom(WORD seed)
{
    randomSeed = seed;
}

WORD NextRandom(void)
{
    randomSeed = randomSeed * 214013UL + 2531011UL;
    return (WORD)((randomSeed >> 16) & 0x7FFF);
}
