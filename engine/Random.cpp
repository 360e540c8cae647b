#include "engine/Random.h"

namespace eng {

namespace {
// xorshift32 state: fixed default seed so that an unseeded run is still reproducible.
uint32_t g_state = 0x9E3779B9u;
} // namespace

void seedRandom(uint32_t seed) {
    // xorshift never leaves 0, so a zero seed is mapped to the default one.
    g_state = seed ? seed : 0x9E3779B9u;
    // Stir a little so that neighbouring seeds do not start with neighbouring outputs.
    for (int i = 0; i < 8; ++i)
        random32();
}

uint32_t random32() {
    uint32_t x = g_state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    g_state = x;
    return x;
}

float random01() {
    // 24 high bits give every float in [0, 1) on an even grid, never 1.0.
    return static_cast<float>(random32() >> 8) * (1.0f / 16777216.0f);
}

int randomInt(int lo, int hi) {
    if (hi <= lo) return lo;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
    // Rejection sampling keeps the result uniform for every span.
    uint64_t limit = (uint64_t(1) << 32) - ((uint64_t(1) << 32) % span);
    uint64_t r;
    do {
        r = random32();
    } while (r >= limit);
    return static_cast<int>(static_cast<int64_t>(lo) + static_cast<int64_t>(r % span));
}

} // namespace eng
