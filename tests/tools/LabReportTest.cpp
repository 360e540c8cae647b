// The level report page: the pack's summary names the levels that are not won and those short of
// three stars, each world has its heading and count, each level its card with its pictures, its
// sequence to replay, its problems, and every text from the content is escaped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/LabMeasure.h"
#include "tools/LabReport.h"
#include "tools/LabSolve.h"

namespace noctelle {
namespace {

LabLevelSolution solved(const std::string& level, bool won, int stars) {
    LabLevelSolution s;
    s.level = level;
    s.playable = true;
    s.winnable = won;
    s.stars = stars;
    s.apples = 4;
    s.fewestApples = won ? 2 : 0;
    s.nuisances = 3;
    s.mostDestroyed = won ? 3 : 1;
    s.bestScore = won ? 26230 : 0;
    s.shots = {{30.f, 4.5f}, {5.f, 5.f}};
    return s;
}

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(LabReport, PageSummarisesThePackAndGivesEachLevelItsCard) {
    std::vector<LabLevelSolution> s = {solved("A_01.xml", true, 3), solved("A_02.xml", true, 2),
                                       solved("B_01.xml", false, 0), solved("B_<2>.xml", true, 3)};
    s[1].throwers = {{7, 90.f, 4.f}};
    s[2].endlessShots = {{45.f, 5.f}};
    std::vector<LabReportLevel> levels(4);
    for (size_t i = 0; i < 4; ++i) {
        levels[i].solution = &s[i];
        levels[i].world = i < 2 ? "World_A.xml" : "World_B.xml";
        levels[i].worldName = i < 2 ? "The Orchard" : "";
        levels[i].preview = "levels/" + s[i].level + ".png";
        levels[i].heatmap = i == 2 ? "" : "levels/" + s[i].level + "_first_shot.png";
    }
    levels[2].problems = {"element elem_x.xml: no such file"};
    const std::string page =
        labReportHtml(levels, {"locale/fr/localizable.strings: key \"a\" missing"}, 12.0);

    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(page.find("</html>"), std::string::npos);
    // The summary: 3 of 4 won, 2 with three stars, 2 problems; who is not won or short of three.
    EXPECT_NE(page.find("<b>4</b> levels"), std::string::npos);
    EXPECT_NE(page.find(">3</b> winnable"), std::string::npos);
    EXPECT_NE(page.find(">2</b> with three stars"), std::string::npos);
    EXPECT_NE(page.find(">2</b> problems"), std::string::npos);
    EXPECT_NE(page.find("Not won: <a href=\"#B_01.xml\">"), std::string::npos);
    EXPECT_NE(page.find("Won without three stars: <a href=\"#A_02.xml\">"), std::string::npos);
    // Worlds in order, named when they have a name.
    const size_t a = page.find("<h2>The Orchard"), b = page.find("<h2>World_B.xml");
    ASSERT_NE(a, std::string::npos);
    ASSERT_NE(b, std::string::npos);
    EXPECT_LT(a, b);
    EXPECT_EQ(count(page, "2 levels, 2 winnable, 1 with three stars"), 1u);
    EXPECT_EQ(count(page, "2 levels, 1 winnable, 1 with three stars"), 1u);
    // Cards: one each, with their pictures, their replay line and their problems.
    EXPECT_EQ(count(page, "class=\"card"), 4u);
    EXPECT_EQ(count(page, "<img"), 7u);
    EXPECT_NE(page.find("noctelle-lab play A_02.xml --thrower 7,90,4 --shot 30,4.5 --shot 5,5"),
              std::string::npos);
    EXPECT_NE(page.find("never ends after:</div><code>noctelle-lab play B_01.xml --shot 45,5"),
              std::string::npos);
    EXPECT_NE(page.find("<li>element elem_x.xml: no such file</li>"), std::string::npos);
    EXPECT_NE(page.find("key &quot;a&quot; missing"), std::string::npos);
    // Names from the content never become markup.
    EXPECT_EQ(page.find("B_<2>"), std::string::npos);
    EXPECT_NE(page.find("B_&lt;2&gt;.xml"), std::string::npos);
}

// Each card shows the level's measures; a goal it misses is marked on the card and the level is
// named in the summary.
TEST(LabReport, MeasuresShowOnTheCardWithAMarkWhereAGoalIsMissed) {
    std::vector<LabLevelSolution> s = {solved("A_01.xml", true, 3), solved("A_02.xml", true, 3)};
    std::vector<LabLevelMeasure> m(2);
    for (size_t i = 0; i < 2; ++i) {
        m[i].level = s[i].level;
        m[i].owlThrows = 528;
        m[i].stillMeasured = true;
        m[i].hasSequence = true;
        m[i].sequence.shots = {{40.f, 3.5f}};
        m[i].sequenceWins = true;
        m[i].tolerance = {0.72f};
    }
    m[1].still.move = 25.7f;
    m[1].still.moveElement = "chenille 11";
    std::vector<LabReportLevel> levels(2);
    for (size_t i = 0; i < 2; ++i) {
        levels[i].solution = &s[i];
        levels[i].world = "World_A.xml";
        levels[i].measure = &m[i];
    }
    const std::string page = labReportHtml(levels, {}, 1.0);
    EXPECT_NE(page.find("Missing a goal of the measures:</span> <a href=\"#A_02.xml\">"), std::string::npos);
    EXPECT_EQ(count(page, "0 of 528 throws of the aim grid (0.0 %) came back onto the owl"), 2u);
    EXPECT_EQ(count(page, "MISSED"), 1u);
    const size_t card = page.find("id=\"A_02.xml\""), missed = page.find("MISSED</span> 30 s untouched");
    EXPECT_LT(card, missed);
    EXPECT_NE(page.find("worst: chenille 11", missed), std::string::npos);
    EXPECT_EQ(count(page, "aim tolerance per shot of the recorded sequence: 0.72"), 2u);
}

TEST(LabReport, BadArgumentsAreRefused) {
    const std::vector<std::vector<std::string>> bad = {{},
                                                       {"-o"},
                                                       {"-o", ""},
                                                       {"-o", "out", "--jobs", "0"},
                                                       {"-o", "out", "extra"},
                                                       {"-o", "out", "--fast"}};
    for (const auto& args : bad) {
        LabReportOptions o;
        std::string error;
        EXPECT_FALSE(parseLabReportArgs(args, o, error)) << args.size();
        EXPECT_FALSE(error.empty());
    }
    LabReportOptions o;
    std::string error;
    ASSERT_TRUE(parseLabReportArgs({"-o", "out", "--assets", "pack", "--jobs", "3"}, o, error)) << error;
    EXPECT_EQ(o.output, "out");
    EXPECT_EQ(o.assets, "pack");
    EXPECT_EQ(o.jobs, 3);
}

} // namespace
} // namespace noctelle
