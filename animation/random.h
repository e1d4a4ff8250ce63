// The animation's random generator: a linear congruential generator.
#pragma once

#include "platform/api/platform.h"

extern DWORD randomSeed;

void SeedRandom(WORD seed);
// A value from 0 to 32767.
WORD NextRandom(void);
