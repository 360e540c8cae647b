// The solver's pipe between its processes: runs and results keep every value through their text
// form, and a line that is cut short, padded or garbled is refused rather than half read.
#include <gtest/gtest.h>

#include <string>

#include "tools/LabSolvePool.h"

namespace noctelle {
namespace {

TEST(LabSolvePool, RunsAndResultsKeepEveryValueThroughTheirText) {
    LabRun run;
    run.level = "/tmp/my levels/100% new.xml"; // spaces and a % in a path
    run.throwers = {{7, -37.5f, 2.25f}, {9, 0.1f, 4.f}};
    run.shots = {{0.f, 1.f}, {33.3333f, 4.9375f}, {90.f, 5.f}};
    run.facts = true;
    run.kind = LabRunKind::Stillness;
    uint64_t id = 0;
    LabRun back;
    ASSERT_TRUE(decodeRun(encodeRun(12345678901ull, run), id, back));
    EXPECT_EQ(id, 12345678901ull);
    EXPECT_EQ(back.level, run.level);
    EXPECT_TRUE(back.facts);
    EXPECT_EQ(back.kind, LabRunKind::Stillness);
    ASSERT_EQ(back.throwers.size(), 2u);
    EXPECT_EQ(back.throwers[0].index, 7);
    EXPECT_EQ(back.throwers[0].angleDegrees, -37.5f);
    EXPECT_EQ(back.throwers[1].angleDegrees, 0.1f); // floats come back exactly
    ASSERT_EQ(back.shots.size(), 3u);
    EXPECT_EQ(back.shots[1].angleDegrees, 33.3333f);
    EXPECT_EQ(back.shots[1].power, 4.9375f);

    LabRunResult r;
    r.code = 0;
    r.won = true;
    r.ended = true;
    r.endless = false;
    r.appleWaits = false;
    r.stars = 2;
    r.score = -500;
    r.shotsUsed = 3;
    r.shotsFired = 4;
    r.nuisancesLeft = 1;
    r.frames = 4321;
    r.stateHash = 0xfedcba9876543210ull;
    r.worldHash = 42;
    r.changed = 3;
    r.damage = 0.75f;
    r.destroyed = {3, 8, 11};
    r.error = "a message\nwith two lines";
    r.facts.projectileCount = 5;
    r.facts.starThresholds[2] = 2;
    r.facts.throwsRight = false;
    r.facts.throwers = {{7, {-60.f, -45.f, 60.f}, {4.f}}};
    r.owlReturns = 2;
    r.stillness.move = 12.5f;
    r.stillness.moveElement = "grenouille 7";
    r.stillness.turn = 1.1f;
    r.stillness.overlap = 16.f;
    r.stillness.overlapElements = "chenille 9 / pilier_pierre 4";
    r.stillness.hits = 1;
    LabRunResult rb;
    ASSERT_TRUE(decodeRunResult(encodeRunResult(9, r), id, rb));
    EXPECT_EQ(id, 9u);
    EXPECT_EQ(encodeRunResult(9, rb), encodeRunResult(9, r)); // nothing lost on the way
    EXPECT_EQ(rb.error, r.error);
    EXPECT_EQ(rb.stateHash, r.stateHash);
    EXPECT_EQ(rb.score, -500);
    EXPECT_FALSE(rb.facts.throwsRight);
    ASSERT_EQ(rb.facts.throwers.size(), 1u);
    EXPECT_EQ(rb.facts.throwers[0].angles.size(), 3u);
    EXPECT_EQ(rb.owlReturns, 2);
    EXPECT_EQ(rb.stillness.overlapElements, r.stillness.overlapElements);
    EXPECT_EQ(rb.stillness.turnElement, ""); // the empty name too
}

TEST(LabSolvePool, CutGarbledOrPaddedLinesAreRefused) {
    LabRun run;
    run.level = "win.xml";
    run.shots = {{20.f, 2.f}};
    const std::string goodRun = encodeRun(1, run);
    const std::string goodResult = encodeRunResult(1, LabRunResult());
    uint64_t id;
    LabRun r;
    LabRunResult res;
    ASSERT_TRUE(decodeRun(goodRun, id, r));
    ASSERT_TRUE(decodeRunResult(goodResult, id, res));

    const std::string badRuns[] = {
        "",
        "RUN",
        goodRun.substr(0, goodRun.size() - 2), // the last number cut off
        goodRun + " 7",                        // one too many
        "RES 1 win.xml 0 0 1 20 2",            // another kind of line
        "RUN -1 0 win.xml 0 0 1 20 2",
        "RUN 1 0 win.xml 2 0 1 20 2", // a flag that is not 0 or 1
        "RUN 1 0 win.xml 0 0 1 nan 2",
        "RUN 1 0 win.xml 0 0 1 20 inf",
        "RUN 1 0 win.xml 0 0 99999999999 20 2", // an absurd count
        "RUN 1 0 win.xml 0 1 -3 0 2 0",         // a negative element index
        "RUN 1 0 %G1.xml 0 0 0",                // a broken escape
        "RUN 1 0 a%4 0 0 0",
        "RUN 1 4 win.xml 0 0 1 20 2", // an unknown kind of run
    };
    for (const std::string& line : badRuns)
        EXPECT_FALSE(decodeRun(line, id, r)) << "'" << line << "'";

    const std::string badResults[] = {
        "",
        goodResult.substr(0, goodResult.find_last_of(' ')), // no message
        goodResult + " extra",
        "RES 1 7" + goodResult.substr(goodResult.find(' ', 4) + 2), // an unknown code
        "RES x" + goodResult.substr(5),
    };
    for (const std::string& line : badResults)
        EXPECT_FALSE(decodeRunResult(line, id, res)) << "'" << line << "'";
}

} // namespace
} // namespace noctelle
