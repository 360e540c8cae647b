// The solver's search fed by made-up levels instead of worker processes: a level won by two
// good shots ends the search at the first win, and after each apple the beam goes on from the
// best distinct states only.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tools/LevelSearch.h"

namespace noctelle {
namespace {

// Answers every run the search asks for with `level(shots)` until the search ends, and returns
// every run asked for. The facts run gets `facts`.
template <class Level>
std::vector<LabRun> drive(LevelSearch& search, const LabLevelFacts& facts, Level level) {
    std::vector<LabRun> asked;
    std::vector<LabRun> batch = search.start();
    for (int batches = 0; !search.finished() && batches < 10000; ++batches) {
        std::vector<LabRunResult> results;
        for (const LabRun& run : batch) {
            LabRunResult r = run.facts ? LabRunResult() : level(run.shots);
            r.code = 0;
            r.frames = 60;
            if (run.facts) r.facts = facts;
            results.push_back(r);
            asked.push_back(run);
        }
        batch = search.next(results);
    }
    EXPECT_TRUE(search.finished());
    return asked;
}

LabLevelFacts factsOf(int apples, int nuisances) {
    LabLevelFacts f;
    f.projectileCount = apples;
    f.nuisances = nuisances;
    f.starThresholds[0] = apples;
    f.starThresholds[1] = 2;
    f.starThresholds[2] = 1;
    return f;
}

TEST(LevelSearch, AWinWithTwoApplesStopsTheSearch) {
    // Three apples, two nuisances; a shot between 40 and 50 degrees at power 3 or more takes one.
    auto good = [](const LabShot& s) {
        return s.angleDegrees >= 40.f && s.angleDegrees <= 50.f && s.power >= 3.f;
    };
    auto level = [&](const std::vector<LabShot>& shots) {
        LabRunResult r;
        int hits = 0;
        for (const LabShot& s : shots)
            hits += good(s);
        r.nuisancesLeft = hits >= 2 ? 0 : 2 - hits;
        r.won = r.nuisancesLeft == 0;
        r.ended = r.won || shots.size() == 3;
        r.appleWaits = !r.ended;
        r.shotsUsed = r.shotsFired = static_cast<int>(shots.size());
        r.stars = r.won ? 2 : 0;
        r.score = r.won ? 5000 : 1000 * hits;
        r.worldHash = static_cast<uint64_t>(hits); // the nuisances gone are the whole state
        return r;
    };
    LevelSearch search("two.xml");
    const std::vector<LabRun> asked = drive(search, factsOf(3, 2), level);

    const LabLevelSolution& s = search.solution();
    EXPECT_TRUE(s.playable);
    ASSERT_TRUE(s.winnable);
    EXPECT_EQ(s.fewestApples, 2);
    EXPECT_EQ(s.stars, 2);
    EXPECT_EQ(s.bestScore, 5000);
    EXPECT_EQ(s.mostDestroyed, 2);
    ASSERT_EQ(s.shots.size(), 2u);
    EXPECT_TRUE(good(s.shots[0]) && good(s.shots[1]));
    EXPECT_EQ(s.plays, static_cast<int>(asked.size()));
    EXPECT_EQ(s.frames, 60u * asked.size());
    // Nothing after the win: no third apple, and the state left by a miss is never played on.
    for (const LabRun& run : asked) {
        EXPECT_LE(run.shots.size(), 2u);
        if (run.shots.size() == 2) {
            EXPECT_TRUE(good(run.shots[0]));
        }
    }
}

TEST(LevelSearch, TheBeamKeepsFiveDistinctStates) {
    // Two apples, a nuisance nothing takes; the steeper the shot the more points, and every ten
    // degrees of the first shot leave the level in one state, so the best tries share one.
    auto level = [](const std::vector<LabShot>& shots) {
        LabRunResult r;
        r.nuisancesLeft = 1;
        r.appleWaits = shots.size() < 2;
        r.ended = !r.appleWaits;
        r.shotsUsed = r.shotsFired = static_cast<int>(shots.size());
        r.score = static_cast<int>(shots[0].angleDegrees * 10.f + shots[0].power);
        r.worldHash = static_cast<uint64_t>(shots[0].angleDegrees / 10.f);
        return r;
    };
    LevelSearch search("beam.xml");
    const std::vector<LabRun> asked = drive(search, factsOf(2, 1), level);

    std::set<std::pair<float, float>> parents; // first shots the second apple was tried after
    std::set<uint64_t> states;
    for (const LabRun& run : asked) {
        if (run.shots.size() != 2) continue;
        parents.insert({run.shots[0].angleDegrees, run.shots[0].power});
        states.insert(level({run.shots[0]}).worldHash);
    }
    EXPECT_EQ(LevelSearch::kBeam, 5u);
    EXPECT_EQ(parents.size(), LevelSearch::kBeam);
    EXPECT_EQ(states.size(), LevelSearch::kBeam);
    EXPECT_EQ(states.count(9), 1u); // the best state is among them
    const LabLevelSolution& s = search.solution();
    EXPECT_TRUE(s.playable);
    EXPECT_FALSE(s.winnable);
    EXPECT_EQ(s.mostDestroyed, 0);
}

} // namespace
} // namespace noctelle
