// GameScene's level loader: where the file is found, placement of elements and decor, the
// level's own fields, thrower limits, background, camera bounds and parallax, bad files.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "LevelTestEnv.h"

namespace noctelle {
namespace {

// Opens whole level files and compares the resulting scene with what each file says: elements and
// decor, the level's own fields, thrower limits, background and camera bounds. Other tests cover
// files that are missing, broken or absurd, where a scene must still come back and stand being
// updated. Where a test opens several levels, it checks each scene before opening the next. The
// saved level status, the host's messages and the writable directory come from the base fixture,
// and some tests prepare or read them around open().
class GameSceneLevelTest : public LevelTest {};

TEST_F(GameSceneLevelTest, PlacesElementsAndDecorAsTheFileSays) {
    GameScene* s = open("placement.xml");
    ASSERT_NE(s, nullptr);
    // owl, box, movable box, hidden box, wall, then the first apple; the missing files are left out
    ASSERT_EQ(s->Elements.size(), 6u);
    EXPECT_EQ(s->LevelName, "placement");

    GameElement* box = s->Elements[1];
    EXPECT_EQ(box->getGEInitPosX(), 112.f); // level x 0 sits on the HUD strip's edge
    EXPECT_EQ(box->getGEInitPosY(), 50.f);
    EXPECT_EQ(box->getGEInitPosX2(), 112.f);
    EXPECT_EQ(box->getGEInitPosY2(), 60.f);
    // -90 degrees in radians, and -45 on the next line; a negative angle is a clockwise turn in
    // Box2D.
    EXPECT_FLOAT_EQ(box->getGEInitAngle(), -1.5707964f);
    EXPECT_FLOAT_EQ(box->getGEInitAngle2(), -0.7853982f);
    EXPECT_EQ(box->getZOrder(), 7);
    EXPECT_EQ(box->getGELevelIndex(), 5);
    EXPECT_EQ(box->getGEOutputIndex(), 6);
    EXPECT_FLOAT_EQ(box->getGEMoveDelay(), 2.5f);
    EXPECT_FALSE(box->getGEMovable());
    EXPECT_EQ(box->getTag(), 1);

    GameElement* movable = s->Elements[2];
    EXPECT_EQ(movable->getGEInitPosX(), 124.f); // "12,5" in a point-only field reads 12
    // The angle keeps the half degree that the position above loses at its comma: 12.5 degrees
    // clockwise, stored as negative radians.
    EXPECT_FLOAT_EQ(movable->getGEInitAngle(), static_cast<float>(-12.5 * 0.0174532924));
    EXPECT_TRUE(movable->getGEMovable());
    EXPECT_EQ(movable->getZOrder(), 20);                   // whatever its PosZ
    EXPECT_EQ(s->Elements[0]->getGEInitAngle2(), -4000.f); // no Angle2: the unset value

    // The decor: a picture in the element layer, turned clockwise as written.
    eng::Sprite* decor = nullptr;
    // Elements share this layer with the decor, so the GameElement cast filters them out and
    // leaves plain sprites. The image name is searched for a part, not compared whole, so a path
    // in front of it does no harm.
    for (eng::Node* n : s->ElementLayer->getChildren()) {
        auto* sp = dynamic_cast<eng::Sprite*>(n);
        if (sp && !dynamic_cast<GameElement*>(n) && sp->imageName().find("tree.png") != std::string::npos)
            decor = sp;
    }
    ASSERT_NE(decor, nullptr);
    // Decor is shifted by the same 112 as the elements: level x 400 gives 512.
    EXPECT_EQ(decor->getPosition(), eng::Vec2(512.f, 300.f));
    EXPECT_EQ(decor->getZOrder(), 2);
    EXPECT_EQ(decor->getRotation(), 90.f);
}

TEST_F(GameSceneLevelTest, SaysOnceWhatItLeftOutAndWhyALevelCannotStart) {
    // Counts how often a text occurs. Each search starts one character after the last hit,
    // otherwise it would find the same place forever.
    const auto count = [](const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    };
    // missing.xml is placed twice, once as decor and once as an element: one line.
    testing::internal::CaptureStderr();
    ASSERT_NE(open("placement.xml"), nullptr);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(
        count(said, "placement.xml: element missing.xml left out: its file is missing or cannot be read"), 1u)
        << said;

    // Reading the captured text also ended the capture, so each open needs its own pair of calls.
    testing::internal::CaptureStderr();
    open("no_such_level.xml");
    said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("no_such_level.xml: the level file is missing or cannot be read"), std::string::npos)
        << said;

    testing::internal::CaptureStderr();
    GameScene* s = open("noowl.xml");
    said = testing::internal::GetCapturedStderr();
    ASSERT_NE(s, nullptr);
    // The scene exists and only its player is absent: -1 is the index when no owl was placed.
    EXPECT_EQ(s->PlayerIndex, -1);
    EXPECT_NE(said.find("noowl.xml: the level has no owl; it never starts"), std::string::npos) << said;
}

TEST_F(GameSceneLevelTest, LevelFieldsAndTheirDefaults) {
    GameScene* d = open("defaults.xml");
    EXPECT_EQ(d->ProjectileCount, 3);
    EXPECT_EQ(d->StarThresholds[0], 3);
    EXPECT_EQ(d->StarThresholds[1], 3);
    EXPECT_EQ(d->StarThresholds[2], 3);
    EXPECT_TRUE(d->ProjectileRight);
    EXPECT_EQ(d->ReferenceTime, 120.f);
    EXPECT_EQ(d->LevelTutorial, 0);
    ASSERT_TRUE(d->PhysicsWorld);
    EXPECT_EQ(d->PhysicsWorld->GetGravity(), b2Vec2(0.f, -8.f));
    // Width and height absent: they stay -1 and the bounds follow.
    EXPECT_EQ(d->LevelWidth, -1.f);
    // The right bound is the width plus the 112 of the HUD strip, here -1 + 112 = 111.
    EXPECT_EQ(d->CameraBounds.right, 111.f);

    GameScene* g = open("gravity.xml");
    EXPECT_EQ(g->ProjectileCount, 5);
    EXPECT_EQ(g->StarThresholds[0], 5);
    EXPECT_EQ(g->StarThresholds[1], 3);
    EXPECT_EQ(g->StarThresholds[2], 1);
    EXPECT_EQ(g->ReferenceTime, 45.f); // a point-only field stops at the comma
    EXPECT_EQ(g->LevelTutorial, 2);
    EXPECT_EQ(g->PhysicsWorld->GetGravity(), b2Vec2(0.f, -10.f));
    // With sleeping off, bodies at rest are still simulated at every step. Continuous physics
    // keeps fast bodies from passing through static ones between two steps.
    EXPECT_FALSE(g->PhysicsWorld->GetAllowSleeping());
    EXPECT_TRUE(g->PhysicsWorld->GetContinuousPhysics());

    EXPECT_FALSE(open("left.xml")->ProjectileRight);
}

TEST_F(GameSceneLevelTest, ThrowerLimitsBecomeRelativeToThePlacement) {
    GameScene* s = open("throwers.xml");
    ASSERT_GE(s->Elements.size(), 5u);
    const float thirty = static_cast<float>(30 * 0.0174532924);
    const float sixty = static_cast<float>(60 * 0.0174532924);

    struct_throw limits = s->Elements[1]->getGEThrowDatas();
    // MinAngle holds the upper limit and MaxAngle the lower one. With the thrower placed at 30
    // degrees, 60 becomes 30 and -60 becomes -90; the initial -30 lies between them.
    EXPECT_NEAR(limits.MinAngle, sixty - thirty, 1e-6);
    EXPECT_NEAR(limits.MaxAngle, -sixty - thirty, 1e-6);
    EXPECT_NEAR(s->Elements[1]->getGEInitAngle(), -thirty, 1e-6); // within its limits: kept

    struct_throw none = s->Elements[2]->getGEThrowDatas();
    // An unset limit must stay exactly -4000. Shifted by the 30 degrees of the placement, it would
    // no longer be recognised as unset.
    EXPECT_EQ(none.MinAngle, -4000.f);
    EXPECT_NEAR(none.MaxAngle, -sixty - thirty, 1e-6);
}

TEST_F(GameSceneLevelTest, BackgroundCameraBoundsAndParallax) {
    // The ratio is the background's excess over a 1024 by 640 view divided by the level's excess.
    // For parallax_wide.xml that is (1136 - 1024) / (2000 - 1024) = 112 / 976 across and (700 -
    // 640) / (1280 - 640) = 60 / 640 up. It is 0 when the level or the background does not exceed
    // the view, as in the other rows.
    struct Case {
        const char* level;
        float bgW, bgH, ratioX, ratioY, width, height;
    } cases[] = {
        {"parallax_wide.xml", 1136, 700, 112.f / 976.f, 60.f / 640.f, 2000, 1280},
        {"parallax_covered.xml", 1136, 700, 0, 0, 1000, 600},
        {"parallax_small.xml", 512, 512, 0, 0, 3000, 2000},
        {"parallax_nobg.xml", 0, 0, 0, 0, 3000, 2000},
    };
    for (const Case& c : cases) {
        GameScene* s = open(c.level);
        SCOPED_TRACE(c.level);
        // The sprite is there even for parallax_nobg.xml, where its size is 0 by 0.
        ASSERT_TRUE(s->BackgroundSprite);
        EXPECT_EQ(s->BackgroundSprite->getParent(), s->WorldRoot.get());
        EXPECT_EQ(s->BackgroundSprite->getZOrder(), -5);
        EXPECT_EQ(s->BackgroundSize, eng::Size(c.bgW, c.bgH));
        // Home is the centre of a picture whose left edge touches the HUD strip: 1136 / 2 + 112 =
        // 680 and 700 / 2 = 350 in the first row.
        EXPECT_EQ(s->BackgroundHome, eng::Vec2(c.bgW * 0.5f + 112.f, c.bgH * 0.5f));
        EXPECT_EQ(s->BackgroundSprite->getPosition(), s->BackgroundHome);
        EXPECT_FLOAT_EQ(s->ParallaxRatio.x, c.ratioX);
        EXPECT_FLOAT_EQ(s->ParallaxRatio.y, c.ratioY);
        EXPECT_EQ(s->CameraBounds.left, 112.f);
        EXPECT_EQ(s->CameraBounds.right, c.width + 112.f);
        EXPECT_EQ(s->CameraBounds.top, c.height);
        EXPECT_EQ(s->CameraBounds.bottom, 0.f);
    }
}

TEST_F(GameSceneLevelTest, DownloadedCopyWinsOverTheShippedOne) {
    // Has to run before the copy is made: it shows that the shipped file is used while no
    // downloaded one exists.
    EXPECT_EQ(open("dl.xml")->LevelName, "shipped");
    std::system(("mkdir -p '" + dir + "FromEditor/XANU_LIVE/Levels' && cp '" + fixtures() +
                 "/writable/FromEditor/XANU_LIVE/Levels/dl.xml' '" + dir + "FromEditor/XANU_LIVE/Levels/'")
                    .c_str());
    GameScene* s = open("dl.xml");
    EXPECT_EQ(s->LevelName, "downloaded");
    // The downloaded copy also supplied its owl, so more than the level's name was read from it.
    EXPECT_EQ(s->PlayerIndex, 0);
}

TEST_F(GameSceneLevelTest, UnreadableLevelFilesLeaveAnEmptyScene) {
    for (const char* level : {"nothing.xml", "bad_empty.xml", "bad_notxml.xml", "bad_nolevel.xml"}) {
        SCOPED_TRACE(level);
        GameScene* s = open(level);
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(s->Elements.empty());
        EXPECT_FALSE(s->PhysicsWorld);
        EXPECT_FALSE(s->BackgroundSprite);
        EXPECT_EQ(s->PlayerIndex, -1);
        EXPECT_FALSE(s->SimulationRunning);
        // A step must get through without a world, a background or a player.
        s->update(1.f / 60.f);
    }
}

TEST_F(GameSceneLevelTest, AbsurdNumbersAndTruncatedFilesLoadWhatTheyCan) {
    GameScene* t = open("bad_truncated.xml");
    EXPECT_TRUE(t->Elements.empty());

    GameScene* s = open("bad_numbers.xml");
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->PhysicsWorld);
    // The owl loads; the two boxes placed beyond the world's bounds are left out.
    ASSERT_GE(s->Elements.size(), 1u);
    for (const auto& e : s->Elements)
        EXPECT_NE(e->getGEPlistName(), "box");
    // Two seconds of play at 60 steps a second, so that a bad number left in one body has time to
    // reach positions through the simulation.
    for (int i = 0; i < 120; ++i)
        s->update(1.f / 60.f);
    for (const auto& e : s->Elements) {
        ASSERT_NE(e->getBody(), nullptr);
        EXPECT_TRUE(std::isfinite(e->getBody()->GetPosition().x));
        EXPECT_TRUE(std::isfinite(e->getBody()->GetPosition().y));
    }
    EXPECT_FALSE(s->stateJson().empty());
}

TEST_F(GameSceneLevelTest, ReplaceStringNeverReplacesWhatItInserted) {
    EXPECT_EQ(GameScene::replaceString("12,5", ",", "."), "12.5");
    EXPECT_EQ(GameScene::replaceString("1,2,3", ",", ""), "123");
    EXPECT_EQ(GameScene::replaceString("a,b", ",", ",,"), "a,,b"); // would never end otherwise
    // An empty search text matches at every position, so it has to count as nothing to replace.
    EXPECT_EQ(GameScene::replaceString("abc", "", "x"), "abc");
}

TEST_F(GameSceneLevelTest, ShortLevelNameIsAnErrorAndLoadsNothing) {
    // Four characters are too few for a name followed by ".xml". The scene object still comes
    // back, with touch turned off and the error passed to the host.
    GameScene* s = open("a.xm");
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->Elements.empty());
    EXPECT_FALSE(s->TouchAllowed);
    // Stops the test before back() is called on an empty list.
    ASSERT_FALSE(host->messages.empty());
    EXPECT_EQ(host->messages.back().text, "Invalid Level XML Name");
}

TEST_F(GameSceneLevelTest, EntryMarksAnUnlockedLevelStarted) {
    struct Case {
        int before, after;
    } cases[] = {{LevelStatusUnlocked, LevelStatusStarted},
                 {LevelStatusWon, LevelStatusWon},
                 {LevelStatusLost, LevelStatusLost},
                 {LevelStatusLocked, LevelStatusLocked}};
    for (const Case& c : cases) {
        // All rows use the same level, so its status is written anew before each open; otherwise a
        // row would start from what the previous one left. Only the unlocked status changes on
        // entry, so a result already won or lost is kept.
        state()->saveLevelStatus("defaults.xml", c.before);
        open("defaults.xml");
        EXPECT_EQ(state()->getSavedLevelStatus("defaults.xml"), c.after) << c.before;
    }
}

} // namespace
} // namespace noctelle
