/*
 * Checks how element XML becomes an ElementData: which values are kept, refused or brought into
 * range, and what the derived getters return. Most tests wrap a fragment in an Elem root through
 * elem and look at the result; the thrower tests go one step further through applied, which lays
 * the parsed accessory values over a ThrowRecord. The ElementDataFiles tests first point the
 * shared file utilities at the fixture tree, because hit points are summed along a chain of files
 * named by NextXML.
 */
#include "content/ElementData.h"

#include "engine/FileUtils.h"

#include <gtest/gtest.h>
#include <string>

using namespace noctelle;

namespace {

// The length travels with the pointer, so a text with a zero byte inside reaches the parser whole
// instead of ending at that byte.
bool parse(const std::string& xml, ElementData& out) {
    return parseElementData(reinterpret_cast<const unsigned char*>(xml.data()), xml.size(), out);
}

// A failed parse is reported but does not stop the test, so the caller's own checks still run on
// whatever the parser left in the element.
ElementData elem(const std::string& fields) {
    ElementData e;
    EXPECT_TRUE(parse("<Elem>" + fields + "</Elem>", e));
    return e;
}

// The element's thrower record with its defaults, as the game element starts it.
struct ThrowRecord {
    // applyTo accepts this test-local type, so it has to find the fields by name; they must keep
    // the names it uses. The defaults are what the thrower tests expect wherever the XML is
    // silent.
    bool EditAngle = false, EditPower = false;
    float AngleDelta = 0.f, MinAngle = -4000.f, MaxAngle = -4000.f;
    float Power = 4.f, PowerDelta = 0.5f, MinPower = 1.f, MaxPower = 6.f, ThrowDelay = 0.f;
    bool KeepPower = false, KeepAngle = false, KeepPos = false;
};

// Each call starts from a new ThrowRecord, so no value carries over from one case to the next. The
// argument needs some content: an empty AccessoryDatas leaves HasAccessoryDatas false, and the
// check below would fail.
ThrowRecord applied(const std::string& accessory) {
    ElementData e = elem("<AccessoryDatas>" + accessory + "</AccessoryDatas>");
    EXPECT_TRUE(e.HasAccessoryDatas);
    ThrowRecord t;
    e.accessory.applyTo(t);
    return t;
}

// Element files under the fixture tree, for the readers that follow file names.
class ElementDataFiles : public ::testing::Test {
  protected:
    // Runs before each test of this fixture, so that bare names such as chain_a.xml resolve below
    // the fixture folder.
    void SetUp() override {
        eng::FileUtils::instance().setResourceRoot(NOCTELLE_FIXTURES "/content/elements");
    }
    // The file utilities are one shared object: without this, the fixture root would stay in force
    // for tests that run later.
    void TearDown() override { eng::FileUtils::instance().setResourceRoot(""); }
};

} // namespace

// An Elem without children is a valid element, not an error. Numbers left unset read as -1, which
// keeps them apart from a real 0, and Fixed starts out true.
TEST(ElementData, EmptyElemKeepsEveryDefault) {
    ElementData e = elem("");
    EXPECT_EQ(e.Image, "");
    EXPECT_EQ(e.Type, -1);
    EXPECT_TRUE(e.Fixed);
    EXPECT_FLOAT_EQ(e.GEInitHitPoints(), -1.f);
    EXPECT_FLOAT_EQ(e.GEArmorPoints(), -1.f);
    EXPECT_FLOAT_EQ(e.TotalHitPoints, -1.f);
    EXPECT_FALSE(e.GEHasNextStatus());
    EXPECT_EQ(e.GENextXMLName(), "");
    EXPECT_FALSE(e.DestroyedOnImpact);
    EXPECT_TRUE(e.anims.empty());
    EXPECT_FALSE(e.HasAccessoryDatas);
}

// One picture name feeds both the path and the sheet name. DestroyedOnImpact is given as 5 to show
// that a flag need not be exactly 1 to count as true.
TEST(ElementData, ReadsFieldsAndNamesFromThePicture) {
    ElementData e =
        elem("<Image>GFX_owl.png</Image><Type>3</Type><Fixed>0</Fixed><UseNextElem>1</UseNextElem>"
             "<NextXML>elem_owl_hurt.xml</NextXML><DestroyedOnImpact>5</DestroyedOnImpact>");
    EXPECT_EQ(e.Image, "GFX_owl.png");
    EXPECT_EQ(e.imagePath(), "FromEditor/XANU_LIVE/GFX/Elements/GFX_owl.png");
    EXPECT_EQ(e.GEPlistName(), "GFX_owl");
    EXPECT_TRUE(e.isNuisance());
    EXPECT_FALSE(e.Fixed);
    EXPECT_TRUE(e.GEHasNextStatus());
    EXPECT_EQ(e.GENextXMLName(), "elem_owl_hurt.xml");
    EXPECT_TRUE(e.DestroyedOnImpact);

    // The name is cut at the first ".png", wherever it stands: "a.png.png" gives "a" and
    // "leaf.pngx" gives "leaf", while "stone" has nothing to cut and stays whole.
    const std::pair<const char*, const char*> plistNames[] = {
        {"stone", "stone"}, {"a.png.png", "a"}, {"leaf.pngx", "leaf"}, {"", ""}};
    for (const auto& c : plistNames) {
        ElementData d;
        d.Image = c.first;
        EXPECT_EQ(d.GEPlistName(), c.second) << c.first;
    }
}

// NextXML alone is not enough for the getters: the name stays hidden until UseNextElem is set. The
// hit point sum is different and follows NextXML without that flag.
TEST(ElementData, NextNameNeedsUseNextElem) {
    ElementData e = elem("<NextXML>b.xml</NextXML>");
    EXPECT_FALSE(e.GEHasNextStatus());
    EXPECT_EQ(e.GENextXMLName(), "");
}

// Armor above zero decides both getters. Without it, UseHitPoints gives 1 initial hit point and
// its absence gives -1. The first two cases swap the tags to show that file order does not matter,
// and "2,5" shows that armor takes a decimal comma.
TEST(ElementData, ArmorOverridesUseHitPoints) {
    struct Case {
        const char* xml;
        float init, armor;
    } cases[] = {
        {"<UseHitPoints>1</UseHitPoints><ArmorPoints>3</ArmorPoints>", 3.f, 3.f},
        {"<ArmorPoints>3</ArmorPoints><UseHitPoints>1</UseHitPoints>", 3.f, 3.f},
        {"<UseHitPoints>1</UseHitPoints>", 1.f, -1.f},
        {"<ArmorPoints>2,5</ArmorPoints>", 2.5f, 2.5f},
        {"<UseHitPoints>1</UseHitPoints><ArmorPoints>0</ArmorPoints>", 1.f, -1.f},
        {"<UseHitPoints>0</UseHitPoints><ArmorPoints>-2</ArmorPoints>", -1.f, -1.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        ElementData e = elem(c.xml);
        EXPECT_FLOAT_EQ(e.GEInitHitPoints(), c.init);
        EXPECT_FLOAT_EQ(e.GEArmorPoints(), c.armor);
    }
}

// An empty tag is no value, so it cannot erase an earlier one: Image goes from a.png past the
// empty tag to b.png, Type stays 6 after the empty Type, and Fixed keeps its default.
TEST(ElementData, SkipsEmptyAndUnknownChildrenAndLastValueWins) {
    ElementData e = elem("<Type>6</Type><Type/><Image>a.png</Image><Image></Image><Image>b.png</Image>"
                         "<Fixed/><Colour>red</Colour><AccessoryDatas/><AnimList/>");
    EXPECT_EQ(e.Type, 6);
    EXPECT_EQ(e.Image, "b.png");
    EXPECT_TRUE(e.Fixed);
    EXPECT_FALSE(e.HasAccessoryDatas);
    EXPECT_TRUE(e.anims.empty());

    // Built without elem, which would add its own root. The parser looks below a foreign root and
    // takes the first Elem it finds, hence 2 and not 9.
    ElementData nested;
    ASSERT_TRUE(parse("<Pack><Elem><Type>2</Type></Elem><Elem><Type>9</Type></Elem></Pack>", nested));
    EXPECT_EQ(nested.Type, 2);
}

// Two AnimList blocks add to one list, and the Sound between the animations takes no place in it:
// three entries from the first block and one from the second make four.
TEST(ElementData, AnimationsKeepFileOrderWithFreshFields) {
    ElementData e =
        elem("<AnimList>"
             "  <Anim><AnimType>1</AnimType><PlistName>owl_wait.plist</PlistName>"
             "    <Format>owl_wait.%04d.png</Format><FramesCount>12</FramesCount><Delay>25</Delay></Anim>"
             "  <Sound>skip me</Sound>"
             "  <Anim><PlistName>owl_blink</PlistName><FramesCount>0</FramesCount></Anim>"
             "  <Anim><AnimType>4</AnimType><Delay>12,5</Delay><FramesCount>-3</FramesCount></Anim>"
             "</AnimList>"
             "<AnimList><Anim><AnimType>2</AnimType><Delay>0</Delay>"
             "<FramesCount>99999999999</FramesCount></Anim></AnimList>");
    // Stops the test on a wrong count, since the indexing below would otherwise read past the end
    // of the list.
    ASSERT_EQ(e.anims.size(), 4u);
    const AnimData& wait = e.anims[0];
    EXPECT_EQ(wait.AnimType, 1);
    EXPECT_EQ(wait.name(), "owl_wait");
    EXPECT_EQ(wait.sheetPath(), "FromEditor/XANU_LIVE/GFX/Elements/Animations/owl_wait.plist");
    EXPECT_EQ(wait.FramesCount, 12);
    EXPECT_EQ(wait.frameName(3), "owl_wait.0003.png");
    // Delay is a rate in frames per second, and the getter returns its inverse: 1 / 25 = 0.04.
    EXPECT_FLOAT_EQ(wait.delayPerFrame(), 0.04f);

    const AnimData& blink = e.anims[1];
    // The animation before it had type 1; -1 here shows that fields are not inherited from the
    // previous entry.
    EXPECT_EQ(blink.AnimType, -1);
    EXPECT_EQ(blink.name(), "owl_blink");
    EXPECT_EQ(blink.Format, "");
    EXPECT_EQ(blink.FramesCount, 0);
    EXPECT_FALSE(blink.HasDelay);
    EXPECT_FLOAT_EQ(blink.delayPerFrame(), 0.f);

    EXPECT_EQ(e.anims[2].PlistName, "");
    // The rate "12,5" is read with its comma as 12.5, and 1 / 12.5 = 0.08. The negative frame
    // count beside it becomes 0.
    EXPECT_FLOAT_EQ(e.anims[2].delayPerFrame(), 0.08f);
    EXPECT_EQ(e.anims[2].FramesCount, 0);
    // A zero rate would make every frame last for ever: it plays like no rate.
    EXPECT_FLOAT_EQ(e.anims[3].delayPerFrame(), 0.f);
    // The count in the file is larger than a 32-bit integer holds; it ends at the upper limit
    // instead of wrapping round.
    EXPECT_EQ(e.anims[3].FramesCount, kMaxAnimationFrames);
}

TEST(ElementData, ThrowerParametersOverTheRecordDefaults) {
    // An unknown tag and an empty Power set nothing, yet the block counts as present, so applyTo
    // runs and must leave the record untouched.
    ThrowRecord none = applied("<Unknown>3</Unknown><Power/>");
    EXPECT_FLOAT_EQ(none.Power, 4.f);
    EXPECT_FLOAT_EQ(none.AngleDelta, 0.f);
    EXPECT_FLOAT_EQ(none.MinAngle, -4000.f);
    EXPECT_FLOAT_EQ(none.MaxAngle, -4000.f);
    EXPECT_FLOAT_EQ(none.PowerDelta, 0.5f);
    EXPECT_FLOAT_EQ(none.MinPower, 1.f);
    EXPECT_FLOAT_EQ(none.MaxPower, 6.f);
    EXPECT_FALSE(none.EditAngle || none.EditPower || none.KeepPower || none.KeepAngle || none.KeepPos);

    ThrowRecord t = applied("<MinAngle>30</MinAngle><MaxAngle>-45,5</MaxAngle><AngleDelta>15</AngleDelta>"
                            "<PowerDelta>0,25</PowerDelta><EditAngle>1</EditAngle><EditPower>1</EditPower>"
                            "<KeepPower>1</KeepPower><KeepAngle>1</KeepAngle><KeepPos>1</KeepPos>"
                            "<ThrowDelay>0,5</ThrowDelay><ThrowDelay>1.5</ThrowDelay>");
    // Limits are written in degrees and stored in radians with the sign turned: 30 becomes -0.5236
    // and -45.5 becomes about 0.794, so the minimum ends below the maximum. AngleDelta is a step
    // and keeps its sign: 15 becomes 0.2618.
    EXPECT_FLOAT_EQ(t.MinAngle, -0.5235988f);
    EXPECT_FLOAT_EQ(t.MaxAngle, static_cast<float>(-(-45.5 * 0.0174532924)));
    EXPECT_FLOAT_EQ(t.AngleDelta, 0.2617994f);
    EXPECT_FLOAT_EQ(t.PowerDelta, 0.25f);
    EXPECT_TRUE(t.EditAngle && t.EditPower && t.KeepPower && t.KeepAngle && t.KeepPos);
    // ThrowDelay appears twice, and the later 1.5 replaces 0.5.
    EXPECT_FLOAT_EQ(t.ThrowDelay, 1.5f);
}

// Power is held to a limit only if the XML gives that limit: 9 stays 9 although the record's own
// maximum is 6. A given limit also moves the default power, so a MaxPower of 3 brings 4 down to 3.
// Negative values are ignored, which leaves 4 and 1.
TEST(ElementData, PowerStaysWithinTheGivenLimits) {
    struct Case {
        const char* xml;
        float power, minPower, maxPower;
    } cases[] = {
        {"<Power>10</Power><MaxPower>6</MaxPower>", 6.f, 1.f, 6.f},
        {"<MinPower>2</MinPower>", 4.f, 2.f, 6.f},
        {"<Power>1</Power><MinPower>2,5</MinPower>", 2.5f, 2.5f, 6.f},
        {"<Power>9</Power>", 9.f, 1.f, 6.f},
        {"<MaxPower>3</MaxPower>", 3.f, 1.f, 3.f},
        {"<Power>-1</Power><MinPower>-1</MinPower>", 4.f, 1.f, 6.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        ThrowRecord t = applied(c.xml);
        EXPECT_FLOAT_EQ(t.Power, c.power);
        EXPECT_FLOAT_EQ(t.MinPower, c.minPower);
        EXPECT_FLOAT_EQ(t.MaxPower, c.maxPower);
    }
}

TEST(ElementData, BadInputGivesNoElement) {
    // The last text needs its explicit length of 8, because a string built from the bare literal
    // would end at the zero byte.
    const std::string refused[] = {"", "garbage", "<Elem><Type>3</Type>", "<Level><Type>3</Type></Level>",
                                   std::string("<\0Elem/>", 8)};
    for (const std::string& bytes : refused) {
        SCOPED_TRACE(bytes);
        ElementData e;
        // A stale value is planted first: a refused parse must reset the element, not just return
        // false.
        e.Type = 42;
        EXPECT_FALSE(parse(bytes, e));
        EXPECT_EQ(e.Type, -1);
    }
    // Numbers out of range do not refuse the element. Type is read as an integer and stops at the
    // "e", giving 1; infinite armor ends as 0; hit points that are not a number are not taken.
    // Power and angle stop at the largest float, the angle with its sign turned.
    ElementData huge =
        elem("<Type>1e9999</Type><ArmorPoints>1e999</ArmorPoints><HitPoints>nan</HitPoints>"
             "<AccessoryDatas><Power>1e300</Power><MinAngle>1e300</MinAngle></AccessoryDatas>");
    EXPECT_EQ(huge.Type, 1);
    EXPECT_FLOAT_EQ(huge.ArmorPoints, 0.f);
    EXPECT_FALSE(huge.HitPointsTaken);
    EXPECT_FLOAT_EQ(huge.accessory.Power, 3.4028235e38f);
    EXPECT_FLOAT_EQ(huge.accessory.MinAngle, -3.4028235e38f);
}

// The first integer conversion gets the number and later ones stay as text, so "f%i-%x-%X" with
// 255 gives "f255-%x-%X". A plain printf would read arguments nobody passed for "%s" or "%*d";
// here these stay as written, as do huge widths and precisions, and "%%" becomes one percent sign.
TEST(ElementData, FrameNamesFormatOnlyOneInteger) {
    const struct {
        const char* format;
        int number;
        const char* expected;
    } cases[] = {
        {"owl.%04d.png", 7, "owl.0007.png"}, {"owl_%d.png", 12, "owl_12.png"},
        {"f%i-%x-%X", 255, "f255-%x-%X"},    {"%x", 255, "ff"},
        {"%ld|%hhu", 3, "3|%hhu"},           {"100%% %3d", 5, "100%   5"},
        {"%s %n %d", 4, "%s %n 4"},          {"%*d", 4, "%*d"},
        {"%999999999d", 4, "%999999999d"},   {"%.70d", 4, "%.70d"},
        {"trailing %", 1, "trailing %"},     {"plain", 1, "plain"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatFrameName(c.format, c.number), c.expected) << c.format;
}

// A file counts once per sum, which is what ends a loop: loop_self.xml gives its 4 a single time.
// A link that is missing or broken adds nothing and keeps what was summed before it.
TEST_F(ElementDataFiles, HitPointsAddUpAlongTheChainOnce) {
    const struct {
        const char* file;
        float total;
    } cases[] = {
        {"chain_a.xml", 5.f},                                  // 2 + 3
        {"chain_b.xml", 3.f},      {"loop_a.xml", 3.f},        // 1 + 2, then back to loop_a: stop
        {"loop_self.xml", 4.f},    {"chain_missing.xml", 1.f}, // the missing link counts 0
        {"chain_broken.xml", 1.f}, {"broken.xml", 0.f},        {"not_there.xml", 0.f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(getTotalHitPoints(c.file), c.total) << c.file;

    ElementData a;
    ASSERT_TRUE(readElementData("chain_a.xml", a));
    EXPECT_TRUE(a.HitPointsTaken);
    EXPECT_FLOAT_EQ(a.TotalHitPoints, 5.f);
    EXPECT_EQ(a.Image, "nuisance_a.png");
    // Entering the loop from its other file gives the same 3, since both files are still counted
    // once.
    ElementData loop;
    ASSERT_TRUE(readElementData("loop_b.xml", loop));
    EXPECT_FLOAT_EQ(loop.TotalHitPoints, 3.f);
}

// Unlike armor, hit points stop at a comma: "2,5" counts as 2, and chain_b.xml adds 3 to make 5.
// "0,5" counts as 0 and is not taken, so the chain is not followed and the total stays -1. The
// file fixture is needed because even a text parsed from memory opens the file it names.
TEST_F(ElementDataFiles, HitPointsAreTakenAboveZeroReadWithAPoint) {
    const struct {
        const char* hitPoints;
        bool taken;
        float total;
    } cases[] = {
        {"<HitPoints>2,5</HitPoints><NextXML>chain_b.xml</NextXML>", true, 5.f},
        {"<HitPoints>0,5</HitPoints><NextXML>chain_b.xml</NextXML>", false, -1.f},
        {"<HitPoints>0</HitPoints>", false, -1.f},
        {"<HitPoints>-4</HitPoints>", false, -1.f},
        {"", false, -1.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hitPoints);
        ElementData e = elem(c.hitPoints);
        EXPECT_EQ(e.HitPointsTaken, c.taken);
        EXPECT_FLOAT_EQ(e.TotalHitPoints, c.total);
    }
}

TEST_F(ElementDataFiles, MissingOrBrokenFileGivesNoElement) {
    for (const char* name : {"not_there.xml", "broken.xml", ""}) {
        ElementData e;
        EXPECT_FALSE(readElementData(name, e)) << name;
        // The old text must be gone after a failure, so a caller that ignores the result does not
        // show the previous picture.
        std::string image = "stale";
        EXPECT_FALSE(readDecorImage(name, image)) << name;
        EXPECT_EQ(image, "");
    }
}

TEST_F(ElementDataFiles, DecorTakesTheLastImage) {
    std::string image;
    // The result is checked first, because a failed read empties the string and the comparison
    // would then hide the cause.
    ASSERT_TRUE(readDecorImage("decor_tree.xml", image));
    EXPECT_EQ(image, "tree.png");
}
