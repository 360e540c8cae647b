/*
 * Checks the seeded random generator: repeatable sequences, and integer and float draws that stay
 * in range and reach its ends. Tests seed the shared generator before drawing, so results do not
 * depend on which test ran earlier.
 */
#include "engine/Random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

TEST(Random, SameSeedReplaysTheSameSequence) {
    auto draw = [](uint32_t seed) {
        eng::seedRandom(seed);
        std::vector<uint32_t> v;
        for (int i = 0; i < 50; ++i)
            v.push_back(eng::random32());
        return v;
    };
    EXPECT_EQ(draw(7), draw(7));
    EXPECT_NE(draw(7), draw(8));
    // Zero is a valid seed, not a stuck generator.
    std::vector<uint32_t> zero = draw(0);
    // A set drops duplicates, so equal sizes mean that the 50 draws all differ.
    EXPECT_EQ(std::set<uint32_t>(zero.begin(), zero.end()).size(), zero.size());
}

TEST(Random, RangesStayInBoundsAndCoverThem) {
    eng::seedRandom(42);
    struct Case {
        int lo, hi;
    } cases[] = {{0, 3}, {-5, 5}, {10, 10}, {3, 1}, {INT32_MIN, INT32_MAX}};
    // The inverted range {3, 1} must yield 3 on each draw. The span is computed as long long
    // because the full int range holds 4294967296 values.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi);
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            int r = eng::randomInt(c.lo, c.hi);
            ASSERT_GE(r, c.lo);
            ASSERT_LE(r, std::max(c.lo, c.hi));
            seen.insert(r);
        }
        // Small ranges: every value comes up (the empty range gives only lo).
        long long span = c.hi > c.lo ? static_cast<long long>(c.hi) - c.lo + 1 : 1;
        if (span < 20) {
            EXPECT_EQ(static_cast<long long>(seen.size()), span);
        }
    }
    // Both start at the opposite end, so the first draw replaces them.
    float lo = 1, hi = 0;
    for (int i = 0; i < 5000; ++i) {
        float f = eng::random01();
        ASSERT_GE(f, 0.f);
        ASSERT_LT(f, 1.f);
        lo = std::min(lo, f);
        hi = std::max(hi, f);
    }
    EXPECT_LT(lo, 0.01f);
    EXPECT_GT(hi, 0.99f);
}
