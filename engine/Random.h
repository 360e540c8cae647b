// The one seedable source of randomness of the whole game, so that a level replays identically
// from the same seed and the same touches.
#pragma once
#include <cstdint>

namespace eng {

void seedRandom(uint32_t seed);
// Uniform 32-bit value.
uint32_t random32();
// Uniform in [0, 1).
float random01();
// Uniform integer in [lo, hi] (inclusive); lo when hi <= lo.
int randomInt(int lo, int hi);

} // namespace eng
