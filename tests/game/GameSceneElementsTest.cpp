// GameScene's element loader: properties from element files, hit points and armor, chain sums,
// thrower parameters and power lamp, animations in the cache, decor, unreadable files.
#include <gtest/gtest.h>

#include "LevelTestEnv.h"
#include "engine/Animation.h"
#include "engine/AnimationCache.h"

namespace noctelle {
namespace {

// Loads element files one at a time into an open level and compares what the loader leaves behind
// with the values expected of each file. SetUp opens the level and counts its elements in base, so
// what a test loads sits at base, base + 1 and so on, in load order. A successful load() hands
// back the element just appended, and the checks then read it, the scene's lists or the shared
// animation cache. Decor goes through a separate call and joins the element layer without entering
// Elements.
class GameSceneElementsTest : public LevelTest {
  protected:
    void SetUp() override {
        LevelTest::SetUp();
        scene = open("defaults.xml"); // the owl and its first apple
        // A fatal failure here ends SetUp before the null scene is read, and gtest then skips the
        // test body.
        ASSERT_NE(scene, nullptr);
        base = scene->Elements.size();
    }
    // back() is the new element only because a successful load appends to Elements. After a
    // refused file it would be an older element, hence the null.
    GameElement* load(const std::string& file) {
        if (!scene->initNewElementWithXML(file)) return nullptr;
        return scene->Elements.back();
    }
    GameScene* scene = nullptr;
    // Elements present before the test loads its own, so also the index of the first one it loads.
    size_t base = 0;
};

TEST_F(GameSceneElementsTest, ElementJoinsTheLevelWithItsFileProperties) {
    GameElement* frog = load("frog.xml");
    ASSERT_NE(frog, nullptr);
    // The new element takes the slot after the existing ones, so its index and tag equal the old
    // count.
    const int index = static_cast<int>(base);
    EXPECT_EQ(scene->Elements.size(), base + 1);
    EXPECT_EQ(frog->getTag(), index);
    EXPECT_EQ(frog->getParent(), scene->ElementLayer.get());
    EXPECT_EQ(frog->getZOrder(), 1);
    EXPECT_EQ(frog->getGEType(), GETypeNuisance);
    EXPECT_EQ(frog->getGEPlistName(), "frog");
    EXPECT_FALSE(frog->getGEFixed());
    EXPECT_EQ(scene->NuisanceIndexes, std::vector<int>{index});
    EXPECT_EQ(frog->getContentSize(), eng::Size(30.f, 30.f));

    GameElement* wall = load("wall.xml");
    EXPECT_TRUE(wall->getGEFixed()); // "Fixed" absent: a static body
    // Still only the frog: the wall loads but does not enter the nuisance list.
    EXPECT_EQ(scene->NuisanceIndexes.size(), 1u);
}

TEST_F(GameSceneElementsTest, HitPointsArmorAndChainSums) {
    // An expected -1 means the figure was never set, as box.xml shows for all three.
    struct Case {
        const char* file;
        float initHitPoints, armor, total;
    } cases[] = {
        {"armored.xml", 3.f, 3.f, -1.f},      // armor wins over UseHitPoints
        {"frog.xml", 1.f, -1.f, -1.f},        // UseHitPoints alone
        {"chain_a.xml", -1.f, -1.f, 5.f},     // 2 + 3 down the chain
        {"chain_comma.xml", -1.f, -1.f, 5.f}, // "2,5" counts 2 in the sum, 2.5 to be taken
        {"chain_zero.xml", -1.f, -1.f, -1.f}, // 0 is not taken
        {"loop_a.xml", -1.f, -1.f, 5.f},      // a chain back to itself counts each file once
        {"box.xml", -1.f, -1.f, -1.f},
    };
    // The elements pile up in the scene in row order, and the checks after the loop rely on it: a
    // new row belongs at the end of the table.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        GameElement* e = load(c.file);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->getGEInitHitPoints(), c.initHitPoints);
        EXPECT_EQ(e->getGEArmorPoints(), c.armor);
        EXPECT_EQ(e->getGETotalHitPoints(), c.total);
    }
    // The third row, chain_a.xml, landed at base + 2, and chain_comma.xml at base + 3.
    GameElement* a = scene->Elements[base + 2];
    EXPECT_TRUE(a->getGEHasNextStatus());
    EXPECT_EQ(a->getGENextXMLName(), "chain_b.xml");
    EXPECT_FALSE(scene->Elements[base + 3]->getGEHasNextStatus()); // NextXML without UseNextElem
    EXPECT_EQ(scene->getTotalHitPoints("chain_a.xml"), 5.f);
    // The sum over an unreadable file is 0, while an element without a chain total holds -1.
    EXPECT_EQ(scene->getTotalHitPoints("missing.xml"), 0.f);
}

TEST_F(GameSceneElementsTest, ThrowerParametersWithinTheirPowerLimits) {
    struct_throw clamped = load("thrower_clamped.xml")->getGEThrowDatas();
    EXPECT_EQ(clamped.Power, 6.f); // 10 above MaxPower 6
    EXPECT_EQ(clamped.MaxPower, 6.f);
    // -30 degrees in radians; the 0.2617994 of the next line is 15 degrees.
    EXPECT_FLOAT_EQ(clamped.MinAngle, -0.5235988f);
    EXPECT_FLOAT_EQ(clamped.AngleDelta, 0.2617994f);
    // -4000 marks a limit that is not set, so it must come through without conversion to radians.
    EXPECT_EQ(clamped.MaxAngle, -4000.f);
    EXPECT_TRUE(clamped.EditPower);
    EXPECT_FALSE(clamped.EditAngle);

    struct_throw minOnly = load("thrower_minpower.xml")->getGEThrowDatas();
    EXPECT_EQ(minOnly.Power, 4.f); // the default 4 is above MinPower 2
    EXPECT_EQ(minOnly.MinPower, 2.f);
    EXPECT_EQ(minOnly.PowerDelta, 0.5f);
}

TEST_F(GameSceneElementsTest, PowerLampOfEditablePowerThrowersShowsThePowerStep) {
    struct Case {
        const char* file;
        int step; // -1: no lamp
    } cases[] = {
        {"thrower_power1.xml", 0},  {"thrower_power2.xml", 2},
        {"thrower_clamped.xml", 9}, {"thrower_minpower.xml", -1}, // power not editable
        {"warp_editpower.xml", -1},                               // not a thrower
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        GameElement* e = load(c.file);
        // The lamp is the child with tag 1. The cast gives null when there is no such child, which
        // the rows with step -1 expect.
        auto* lamp = dynamic_cast<eng::Sprite*>(e->getChildByTag(1));
        if (c.step < 0) {
            EXPECT_EQ(lamp, nullptr);
            continue;
        }
        ASSERT_NE(lamp, nullptr);
        // thrower_clamped.xml is held to 6, its maximum power, and so shows step 9.
        EXPECT_EQ(lamp->getColor(), scene->PowerColours[c.step]);
        EXPECT_EQ(lamp->getPosition(), eng::Vec2(52.f, 38.f));
        EXPECT_EQ(lamp->getScale(), 12.f);
        EXPECT_EQ(lamp->getZOrder(), -1);
    }
}

TEST_F(GameSceneElementsTest, AnimationsGoToTheCacheAndTheElementLists) {
    GameElement* frog = load("frog.xml");
    eng::AnimationCache& cache = eng::AnimationCache::instance();
    eng::Animation* wait = cache.animationByName("anim_frog_wait");
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(wait->frames().size(), 2u);
    EXPECT_FLOAT_EQ(wait->delayPerUnit(), 0.04f); // "Delay" 25 frames a second
    EXPECT_TRUE(wait->restoreOriginalFrame());

    eng::Animation* cacheOnly = cache.animationByName("anim_frog_cache_only");
    ASSERT_NE(cacheOnly, nullptr);
    // The animation is registered under its name even with no frames, so a lookup finds an empty
    // animation and not null.
    EXPECT_TRUE(cacheOnly->frames().empty());
    EXPECT_EQ(cacheOnly->delayPerUnit(), 0.f); // no "Delay"

    EXPECT_EQ(frog->getAnimationCount(AnimWait), 1);
    EXPECT_EQ(frog->getAnimationCount(99), 2); // type 7 in the list of all, type -1 nowhere
    EXPECT_EQ(frog->getAnimationAtIndex(1), "anim_frog_other");

    // Two files naming the same sheet share one animation: the last loaded is in the cache.
    load("shared_anim_a.xml");
    load("shared_anim_b.xml");
    // 0.05 seconds is 20 frames a second, the rate from shared_anim_b.xml; loading the two files
    // the other way round would change the result.
    EXPECT_FLOAT_EQ(cache.animationByName("anim_shared")->delayPerUnit(), 0.05f);
}

TEST_F(GameSceneElementsTest, UnreadableFilesCreateNothing) {
    for (const char* file : {"missing.xml", "broken.xml", "empty.xml", "noelem.xml"}) {
        EXPECT_FALSE(scene->initNewElementWithXML(file)) << file;
        EXPECT_EQ(scene->initNewDecorWithXML(file), nullptr) << file;
    }
    // A refused file must leave no half-made element behind, as indexes and tags follow the size
    // of this list.
    EXPECT_EQ(scene->Elements.size(), base);
}

TEST_F(GameSceneElementsTest, DecorIsAPictureInTheElementLayer) {
    const size_t children = scene->ElementLayer->getChildrenCount();
    eng::Sprite* decor = scene->initNewDecorWithXML("tree.xml");
    ASSERT_NE(decor, nullptr);
    EXPECT_EQ(decor->getParent(), scene->ElementLayer.get());
    EXPECT_EQ(decor->getZOrder(), 0);
    EXPECT_EQ(decor->getContentSize(), eng::Size(16.f, 16.f));
    EXPECT_EQ(scene->ElementLayer->getChildrenCount(), children + 1);
    // The layer gained a child but Elements did not grow, so decor takes no element index.
    EXPECT_EQ(scene->Elements.size(), base);
}

} // namespace
} // namespace noctelle
