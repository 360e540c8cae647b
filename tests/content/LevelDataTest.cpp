/*
 * Feeds level XML to the parser, from in-memory strings and from fixture files, and checks the
 * LevelData that comes out. The string tests go through parse(), and those about one entry through
 * oneElem(), which wraps field markup in a minimal level. The file tests point the shared
 * FileUtils at a resource root and a writable folder and clear both paths afterwards, because that
 * state outlives a test. Two more tests cover helpers that work on values once parsed: the
 * parallax ratio and the throw limits.
 */
#include "content/LevelData.h"

#include "engine/FileUtils.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

using namespace noctelle;

namespace {

// The size goes along with the pointer, so input that holds a zero byte reaches the parser whole.
bool parse(const std::string& xml, LevelData& out) {
    return parseLevelData(reinterpret_cast<const unsigned char*>(xml.data()), xml.size(), out);
}

// ASSERT macros return without a value and so cannot be used in a function with a result. The
// expectations let the code run on, which is why an empty list is answered with a default entry
// instead of being indexed.
LevelElemData oneElem(const std::string& fields) {
    LevelData level;
    EXPECT_TRUE(parse("<Level><ElemList><Elem>" + fields + "</Elem></ElemList></Level>", level));
    EXPECT_EQ(level.elements.size(), 1u);
    return level.elements.empty() ? LevelElemData() : level.elements[0];
}

class LevelDataFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::FileUtils::instance().setResourceRoot(NOCTELLE_FIXTURES "/content/levels");
        eng::FileUtils::instance().setWritablePath(NOCTELLE_FIXTURES "/content/levels/writable");
    }
    void TearDown() override {
        eng::FileUtils::instance().setResourceRoot("");
        eng::FileUtils::instance().setWritablePath("");
    }
};

} // namespace

TEST(LevelData, EmptyLevelKeepsEveryDefault) {
    LevelData level;
    ASSERT_TRUE(parse("<Level/>", level));
    EXPECT_EQ(level.Name, "");
    EXPECT_EQ(level.Background, "");
    // A size of -1 marks a level that gave none; the parallax cases use the same value for a level
    // without a width.
    EXPECT_FLOAT_EQ(level.Width, -1.f);
    EXPECT_FLOAT_EQ(level.Height, -1.f);
    EXPECT_FLOAT_EQ(level.GravityX, 0.f);
    EXPECT_FLOAT_EQ(level.GravityY, -8.f);
    EXPECT_EQ(level.ProjectileCount, 3);
    EXPECT_EQ(level.StarThresholds[0], 3);
    EXPECT_EQ(level.StarThresholds[1], 3);
    EXPECT_EQ(level.StarThresholds[2], 3);
    EXPECT_TRUE(level.ProjectileRight);
    EXPECT_FLOAT_EQ(level.ReferenceTime, 120.f);
    EXPECT_EQ(level.Tutorial, 0);
    EXPECT_TRUE(level.elements.empty());
}

TEST(LevelData, FreshElemHasEveryDefault) {
    LevelElemData e = oneElem("");
    EXPECT_EQ(e.ElemXML, "");
    EXPECT_EQ(e.Type, -1);
    EXPECT_FALSE(e.isDecor());
    // The HUD shift comes with a written x; an entry without one stays at 0.
    EXPECT_FLOAT_EQ(e.PosX, 0.f);
    EXPECT_FLOAT_EQ(e.PosY, 0.f);
    EXPECT_FLOAT_EQ(e.PosX2, 0.f);
    EXPECT_FLOAT_EQ(e.PosY2, 0.f);
    EXPECT_EQ(e.PosZ, 0);
    EXPECT_FLOAT_EQ(e.Angle, 0.f);
    // Zero would be a valid second angle, so an absent one reads as -4000, the mark that the throw
    // limits also use for unset.
    EXPECT_FLOAT_EQ(e.Angle2, -4000.f);
    EXPECT_FALSE(e.Movable);
    EXPECT_TRUE(e.Visible);
    EXPECT_EQ(e.ElemIndex, -1);
    EXPECT_EQ(e.Output, -1);
    EXPECT_FLOAT_EQ(e.MoveDelay, 0.f);
}

TEST_F(LevelDataFiles, ReadsShippedLevelWithElementsInFileOrder) {
    LevelData level;
    ASSERT_TRUE(readLevelData("M01_01.xml", level));
    EXPECT_EQ(level.Name, "Orchard gate");
    EXPECT_FLOAT_EQ(level.Height, 640.f);
    EXPECT_FLOAT_EQ(level.Width, 2000.f);
    EXPECT_EQ(level.Background, "bg_orchard.png");
    EXPECT_FLOAT_EQ(level.GravityX, 0.5f);
    EXPECT_FLOAT_EQ(level.GravityY, -10.f);
    EXPECT_EQ(level.ProjectileCount, 4);
    EXPECT_EQ(level.StarThresholds[0], 4);
    EXPECT_EQ(level.StarThresholds[1], 3);
    EXPECT_EQ(level.StarThresholds[2], 1);
    EXPECT_FALSE(level.ProjectileRight);
    EXPECT_FLOAT_EQ(level.ReferenceTime, 45.5f);
    EXPECT_EQ(level.Tutorial, 2);

    // This has to stop the test on failure, since the references below index entries 0 to 2.
    ASSERT_EQ(level.elements.size(), 3u);
    const LevelElemData& owl = level.elements[0];
    EXPECT_EQ(owl.ElemXML, "elem_owl.xml");
    EXPECT_EQ(owl.Type, 1);
    EXPECT_FLOAT_EQ(owl.PosX, 300.f);
    EXPECT_FLOAT_EQ(owl.PosY, 200.f);
    EXPECT_EQ(owl.PosZ, 3);

    const LevelElemData& tree = level.elements[1];
    EXPECT_TRUE(tree.isDecor());
    // A written x that reads as 0 ends at 112, the shift alone.
    EXPECT_FLOAT_EQ(tree.PosX, 112.f);
    EXPECT_FLOAT_EQ(tree.PosY, 10.f);
    EXPECT_FLOAT_EQ(tree.AngleDegrees, 90.f);
    // The radian angle has the opposite sign: 90 degrees gives -90 * 0.01745 = -1.5708, while
    // AngleDegrees keeps the degrees unturned.
    EXPECT_FLOAT_EQ(tree.Angle, -1.5707964f);

    // Each entry starts from the defaults, not from the one before.
    const LevelElemData& platform = level.elements[2];
    EXPECT_EQ(platform.Type, 8);
    EXPECT_FLOAT_EQ(platform.PosX, 124.f); // "12,5": a point-only field stops at the comma
    EXPECT_FLOAT_EQ(platform.PosX2, 112.f);
    EXPECT_FLOAT_EQ(platform.PosY2, 400.f);
    EXPECT_FLOAT_EQ(platform.AngleDegrees, 12.5f);
    EXPECT_FLOAT_EQ(platform.Angle, static_cast<float>(-12.5 * 0.0174532924));
    // Angle2 is negated too, so a positive 30 degrees here stands for a negative number in the
    // file.
    EXPECT_FLOAT_EQ(platform.Angle2, static_cast<float>(30 * 0.0174532924));
    EXPECT_TRUE(platform.Movable);
    EXPECT_FALSE(platform.Visible);
    EXPECT_EQ(platform.ElemIndex, 7);
    EXPECT_EQ(platform.Output, 9);
    EXPECT_FLOAT_EQ(platform.MoveDelay, 1.5f);
}

// Angle, Angle2 and MoveDelay take a comma as the decimal sign. Positions and the level's own
// numbers stop reading at it, so the fraction is lost.
TEST(LevelData, DecimalCommaOnlyInTheFieldsThatAllowIt) {
    struct Case {
        const char* xml;
        // A pointer to member lets one table check a different field in each case.
        float LevelElemData::*field;
        float expected;
    } cases[] = {
        {"<Angle>12,5</Angle>", &LevelElemData::AngleDegrees, 12.5f},
        {"<Angle2>-90,0</Angle2>", &LevelElemData::Angle2, 1.5707964f},
        {"<MoveDelay>2,25</MoveDelay>", &LevelElemData::MoveDelay, 2.25f},
        {"<MoveDelay>2.25</MoveDelay>", &LevelElemData::MoveDelay, 2.25f},
        {"<PosX>12,5</PosX>", &LevelElemData::PosX, 124.f},
        {"<PosY>3,75</PosY>", &LevelElemData::PosY, 3.f},
        {"<PosX2>-12.5</PosX2>", &LevelElemData::PosX2, 99.5f},
        {"<PosY2>7,5</PosY2>", &LevelElemData::PosY2, 7.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        LevelElemData e = oneElem(c.xml);
        // Both x fields include the shift of 112: "12,5" is cut to 12 and gives 124, "-12.5" gives
        // 99.5. The y fields have no shift, so "3,75" gives 3.
        EXPECT_FLOAT_EQ(e.*(c.field), c.expected);
    }
    LevelData level;
    ASSERT_TRUE(parse("<Level><GravityY>-9,5</GravityY><Width>1500,9</Width></Level>", level));
    EXPECT_FLOAT_EQ(level.GravityY, -9.f);
    EXPECT_FLOAT_EQ(level.Width, 1500.f);
}

TEST(LevelData, SkipsUnknownChildrenAndEmptyValues) {
    LevelData level;
    ASSERT_TRUE(parse("<Level>"
                      "  <Mystery>1</Mystery><Name/><ProjectileCount></ProjectileCount>"
                      "  <Elem><ElemXML>stray.xml</ElemXML></Elem>"
                      "  <ElemList><Note>x</Note><Elem><ElemXML>a.xml</ElemXML><Visible/><Unknown>4</Unknown>"
                      "  </Elem></ElemList>"
                      "  <ElemList><Elem><ElemXML>b.xml</ElemXML></Elem></ElemList>"
                      "  <ProjectileRight>2</ProjectileRight>"
                      "</Level>",
                      level));
    // An empty tag counts as absent: ProjectileCount keeps its default of 3 instead of turning
    // into 0.
    EXPECT_EQ(level.Name, "");
    EXPECT_EQ(level.ProjectileCount, 3);
    // The default is true as well, so this shows only that "2" does not read as false.
    EXPECT_TRUE(level.ProjectileRight);
    // Entries of both lists add up in document order; the Elem directly under Level is not one of
    // them.
    ASSERT_EQ(level.elements.size(), 2u);
    EXPECT_EQ(level.elements[0].ElemXML, "a.xml");
    EXPECT_TRUE(level.elements[0].Visible);
    EXPECT_EQ(level.elements[1].ElemXML, "b.xml");
}

TEST(LevelData, FindsTheLevelElementAnywhereAndRepeatedFieldsTakeTheLast) {
    LevelData level;
    ASSERT_TRUE(parse("<Pack><Info/><Level><Name>first</Name><Name>second</Name></Level>"
                      "<Level><Name>other</Name></Level></Pack>",
                      level));
    // The first Level found is the one read, so "other" is never seen; within it the later Name
    // replaces the earlier.
    EXPECT_EQ(level.Name, "second");
}

TEST(LevelData, BadInputLoadsNothingOrWhatItCan) {
    // The explicit length of 9 keeps the zero byte inside the string; without it the text would
    // end after two bytes.
    const std::string refused[] = {
        "",
        "not xml at all",
        "<Level><Name>cut",
        "<World><Name>x</Name></World>",
        std::string("\xff\xfe\x00<\x01Level>", 9),
        "<Level><ElemList><Elem></ElemList></Level>",
    };
    for (const std::string& bytes : refused) {
        SCOPED_TRACE(bytes);
        LevelData level;
        // Filled in beforehand to show that a refused parse also clears what the object held.
        level.Name = "stale";
        EXPECT_FALSE(parse(bytes, level));
        EXPECT_EQ(level.Name, "");
        EXPECT_TRUE(level.elements.empty());
    }

    LevelData level;
    ASSERT_TRUE(parse("<Level><Width>1e999</Width><Height>nan</Height><GravityY>-1e300</GravityY>"
                      "<ProjectileCount>99999999999</ProjectileCount><Tutorial>-7</Tutorial>"
                      "<ElemList><Elem><PosX>1e308</PosX><Angle>inf</Angle><PosZ>-99999999999</PosZ></Elem>"
                      "</ElemList></Level>",
                      level));
    // 1e999 is too large even for a double and nan is no number: both read as 0, not as the
    // default of -1.
    EXPECT_FLOAT_EQ(level.Width, 0.f);
    EXPECT_FLOAT_EQ(level.Height, 0.f);
    EXPECT_TRUE(std::isfinite(level.GravityY));
    // Whole numbers outside the range of int stop at its nearest limit.
    EXPECT_EQ(level.ProjectileCount, 2147483647);
    EXPECT_EQ(level.Tutorial, -7);
    ASSERT_EQ(level.elements.size(), 1u);
    EXPECT_TRUE(std::isfinite(level.elements[0].PosX));
    EXPECT_FLOAT_EQ(level.elements[0].Angle, 0.f);
    // Written as a subtraction because 2147483648 does not fit an int before the minus sign is
    // applied.
    EXPECT_EQ(level.elements[0].PosZ, -2147483647 - 1);
}

// The ratio is (background - view) / (level - view), with a view of 1024 by 640: a height of 800
// in a level of 960 gives 160 / 320 = 0.5. Outside that range the answer is 0, which also keeps a
// level exactly as wide as the view from dividing by zero.
TEST(LevelData, ParallaxRatioOnlyForBackgroundsBetweenViewAndLevel) {
    const struct {
        float background, level;
        bool horizontal;
        float expected;
    } cases[] = {
        {1136.f, 2000.f, true, (1136.f - 1024.f) / (2000.f - 1024.f)},
        {1000.f, 2000.f, true, 0.f}, // narrower than the view
        {2000.f, 2000.f, true, 0.f}, // as wide as the level
        {1024.f, 1024.f, true, 0.f},
        {0.f, 2000.f, true, 0.f},  // no background picture
        {1500.f, -1.f, true, 0.f}, // level without a width
        {800.f, 960.f, false, (800.f - 640.f) / (960.f - 640.f)},
        {639.f, 960.f, false, 0.f},
    };
    for (const auto& c : cases) {
        float r =
            c.horizontal ? parallaxRatioX(c.background, c.level) : parallaxRatioY(c.background, c.level);
        EXPECT_FLOAT_EQ(r, c.expected) << c.background << " in " << c.level;
    }
}

TEST(LevelData, ThrowLimitsTurnWithThePlacementUnlessUnset) {
    // The helper accepts this local type, so it is a template that needs just the two fields.
    struct Limits {
        float MinAngle, MaxAngle;
    };
    const float angle = static_cast<float>(-30 * kDegToRad);
    Limits set{0.5f, -0.5f};
    makeThrowLimitsRelative(set, angle);
    // The placement angle is added to both limits: -30 degrees is -0.5236, so 0.5 becomes about
    // -0.0236 and -0.5 about -1.0236.
    EXPECT_FLOAT_EQ(set.MinAngle, 0.5f - 0.5235988f);
    EXPECT_FLOAT_EQ(set.MaxAngle, -0.5f - 0.5235988f);
    Limits unset{-4000.f, -4000.f};
    makeThrowLimitsRelative(unset, angle);
    // Turning the mark would give about -4000.52, which no longer compares equal to unset.
    EXPECT_FLOAT_EQ(unset.MinAngle, -4000.f);
    EXPECT_FLOAT_EQ(unset.MaxAngle, -4000.f);
}

TEST_F(LevelDataFiles, DownloadedCopyComesBeforeTheShippedOne) {
    LevelData level;
    ASSERT_TRUE(readLevelData("both.xml", level));
    EXPECT_EQ(level.Name, "downloaded");
    // The two roots differ in layout: the writable folder has Levels directly below XANU_LIVE, the
    // resource root has it below XMLDatas.
    EXPECT_EQ(findLevelFile("both.xml"),
              NOCTELLE_FIXTURES "/content/levels/writable/FromEditor/XANU_LIVE/Levels/both.xml");
    EXPECT_EQ(findLevelFile("M01_01.xml"),
              NOCTELLE_FIXTURES "/content/levels/FromEditor/XANU_LIVE/XMLDatas/Levels/M01_01.xml");
}

TEST_F(LevelDataFiles, MissingOrBrokenFileLoadsNothing) {
    for (const char* name : {"absent.xml", "truncated.xml", ""}) {
        SCOPED_TRACE(name);
        LevelData level;
        EXPECT_FALSE(readLevelData(name, level));
        EXPECT_TRUE(level.elements.empty());
        // The default count shows that a failed read leaves a fresh level and not a half-filled
        // one.
        EXPECT_EQ(level.ProjectileCount, 3);
    }
    EXPECT_EQ(findLevelFile("absent.xml"), "");
}
