// The lab's plays are reproducible: the same level and the same shots end the same way with every
// body in the same place, bit for bit, whether the run is a worker's first or comes after other
// levels, on another worker process. The solver relies on it when it replays a sequence it found.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "tools/LabSolvePool.h"

namespace noctelle {
namespace {

std::string playAssets() {
    return std::string(NOCTELLE_FIXTURES) + "/game/play";
}

TEST(LabGame, SameLevelAndShotsGiveTheSameRunBitForBit) {
    struct Case {
        const char* what;
        LabRun run;
    };
    std::vector<Case> cases = {
        {"a winning shot", {"win.xml", {}, {{20.f, 2.f}}, false}},
        {"a turned thrower", {"bank.xml", {{2, -45.f, 2.f}}, {{20.f, 2.f}}, false}},
        {"a miss, stopped with the next apple waiting", {"win.xml", {}, {{0.f, 3.f}}, false}},
        {"two shots on a wide level", {"wide.xml", {}, {{45.f, 3.f}, {30.f, 2.25f}}, false}},
    };
    LabSolvePool pool;
    std::string error;
    ASSERT_TRUE(pool.start(2, playAssets(), error)) << error;
    // Each case three times, interleaved, so that the repeats land on both workers, after other
    // levels, and one of them on a worker's very first play.
    const int kRepeats = 3;
    for (int r = 0; r < kRepeats; ++r)
        for (size_t c = 0; c < cases.size(); ++c)
            pool.submit(r * cases.size() + c, cases[c].run);
    std::map<uint64_t, LabRunResult> results;
    std::vector<std::pair<uint64_t, LabRunResult>> done;
    while (pool.collect(done)) {
        for (auto& d : done)
            results[d.first] = d.second;
        done.clear();
    }
    ASSERT_EQ(results.size(), kRepeats * cases.size());

    for (size_t c = 0; c < cases.size(); ++c) {
        const LabRunResult& first = results[c];
        ASSERT_EQ(first.code, 0) << cases[c].what << ": " << first.error;
        EXPECT_GT(first.frames, 0u) << cases[c].what;
        for (int r = 1; r < kRepeats; ++r) {
            const LabRunResult& again = results[r * cases.size() + c];
            EXPECT_EQ(again.code, 0) << cases[c].what;
            EXPECT_EQ(again.stateHash, first.stateHash) << cases[c].what << ": bodies differ on repeat " << r;
            EXPECT_EQ(again.won, first.won) << cases[c].what;
            EXPECT_EQ(again.score, first.score) << cases[c].what;
            EXPECT_EQ(again.frames, first.frames) << cases[c].what;
            EXPECT_EQ(again.destroyed, first.destroyed) << cases[c].what;
        }
    }
    EXPECT_TRUE(results[0].won);
    EXPECT_TRUE(results[1].won);
    EXPECT_FALSE(results[2].won);
    EXPECT_TRUE(results[2].appleWaits) << "the miss stops once the next apple waits";
    // Different shots leave different bodies: the comparison above is not blind.
    EXPECT_NE(results[0].stateHash, results[2].stateHash);
}

TEST(LabGame, BodyHashSeesEveryBit) {
    std::vector<LabBody> a(3);
    for (int i = 0; i < 3; ++i) {
        a[i].index = i;
        a[i].x = 1.5f * i;
        a[i].y = -2.f;
        a[i].angle = 0.25f;
    }
    const uint64_t h = hashBodies(a);
    EXPECT_EQ(hashBodies(a), h);
    for (float LabBody::*field : {&LabBody::x, &LabBody::y, &LabBody::angle}) {
        std::vector<LabBody> b = a;
        b[1].*field = std::nextafter(b[1].*field, 100.f); // one bit of one value
        EXPECT_NE(hashBodies(b), h);
    }
}

} // namespace
} // namespace noctelle
