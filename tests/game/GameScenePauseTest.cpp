// GameScene pause and ways out: the back key and the resume button, what is held while paused,
// restart keeping the throwers' settings (and leaving forgetting them), the tutorial starting over,
// and the owl's lose sequence: pieces with their shapes and impulses, or the long animation.
#include <gtest/gtest.h>

#include <cmath>

#include "EndgameTestEnv.h"
#include "content/GB2ShapeCache.h"
#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/PicturePreload.h"
#include "engine/Scheduler.h"

namespace noctelle {
namespace {

class GameScenePauseTest : public EndgameTest {
  protected:
    // Scheduled work held (actions are held with it; the action manager only knows nodes that run some).
    static bool held(eng::Node* n) { return eng::Director::instance().scheduler().isTargetPaused(n); }
    static GameElement* ofType(GameScene* s, int type) {
        for (auto& e : s->Elements)
            if (e->getGEType() == type) return e;
        return nullptr;
    }
    static b2Vec2 applePosition(GameScene* s) {
        return s->Elements[s->ProjectileIndex]->getBody()->GetPosition();
    }
    bool played(const std::string& op, const std::string& file) const {
        for (const std::string& f : sound->files(op))
            if (f == file) return true;
        return false;
    }
};

TEST_F(GameScenePauseTest, BackKeyPausesAndASecondPressResumesAsTheResumeButtonDoes) {
    world({"first.xml", "throwers.xml"});
    for (bool byButton : {false, true}) {
        SCOPED_TRACE(byButton ? "resume button" : "back key");
        state()->setLevelXML("throwers.xml");
        GameScene* s = open("throwers.xml");
        runOnStage(s);
        // An apple in flight, so that something would move.
        const eng::Vec2 z = zoneCentre(s);
        down(s, z);
        move(s, z - eng::Vec2(150.f, -60.f));
        up(s, z - eng::Vec2(150.f, -60.f));
        steps(2);
        host->clear();
        sound->clear();

        eng::Director::instance().queueBackKey();
        steps(1);
        EXPECT_TRUE(s->PauseShown);
        EXPECT_EQ(s->PauseOverlay->getPosition(), eng::Vec2(0.f, 0.f));
        for (eng::Node* n : {s->PauseButton.get(), s->SoundOnButton.get(), s->SoundOffButton.get()})
            EXPECT_EQ(n->getPosition(), eng::Vec2(-4000.f, -4000.f));
        EXPECT_EQ(sound->files("pauseAllEffects").size(), 1u);
        EXPECT_EQ(sound->files("pauseBackgroundMusic").size(), 1u);
        const b2Vec2 frozen = applePosition(s);
        const float clock = s->ElapsedTime;
        steps(30);
        EXPECT_EQ(applePosition(s), frozen);
        EXPECT_EQ(s->ElapsedTime, clock);
        EXPECT_FALSE(down(s, z)); // no gesture while paused

        if (byButton)
            s->hidePauseOverlay(itemOf(s->ResumeButton));
        else {
            eng::Director::instance().queueBackKey();
            steps(1);
        }
        EXPECT_FALSE(s->PauseShown);
        EXPECT_EQ(s->PauseOverlay->getPosition(), eng::Vec2(-4000.f, -4000.f));
        EXPECT_EQ(s->PauseButton->getPosition(), eng::Vec2(56.f, 590.f));
        EXPECT_EQ(s->SoundOnButton->getPosition(), eng::Vec2(56.f, 480.f));
        EXPECT_EQ(s->SoundOffButton->getPosition(), eng::Vec2(56.f, 480.f));
        EXPECT_EQ(sound->files("resumeAllEffects").size(), 1u);
        EXPECT_EQ(sound->files("resumeBackgroundMusic").size(), 1u);
        EXPECT_EQ(events(),
                  std::vector<std::string>{"EXIT_PAUSE_CONTINUE|World1_Level=2;LEVEL=throwers.xml"});
        steps(5);
        EXPECT_NE(applePosition(s), frozen);
        EXPECT_GT(s->ElapsedTime, clock);
    }
}

TEST_F(GameScenePauseTest, OnlyWhatPlaysOrCanBeSeenIsHeld) {
    GameScene* s = open("throwers.xml");
    runOnStage(s);
    GameElement* ground = s->Elements[0]; // taken out of play and parked far away
    s->destroyElem(0);
    GameElement* bug = ofType(s, GETypeNuisance); // killed where it stood, still in view
    s->destroyElem(s->NuisanceIndexes.at(0));
    GameElement* owl = ofType(s, GETypePlayer);

    s->showPauseOverlay();
    EXPECT_FALSE(held(ground));
    EXPECT_TRUE(held(bug));
    EXPECT_TRUE(eng::Director::instance().actionManager().isTargetPaused(bug)); // its fade-out waits
    EXPECT_TRUE(held(owl));
    EXPECT_TRUE(held(s));
    s->hidePauseOverlay();
    for (eng::Node* n : {static_cast<eng::Node*>(ground), static_cast<eng::Node*>(bug),
                         static_cast<eng::Node*>(owl), static_cast<eng::Node*>(s)})
        EXPECT_FALSE(held(n));
}

TEST_F(GameScenePauseTest, RestartKeepsTheThrowerAsSetLeavingAndComingBackDoesNot) {
    world({"throwers.xml"});
    state()->setLevelXML("throwers.xml");
    eng::Director::instance().runWithScene(GameScene::scene());
    steps(1);
    GameScene* s = runningLayer<GameScene>();
    ASSERT_NE(s, nullptr);
    GameElement* thrower = ofType(s, GETypeThrower);
    ASSERT_NE(thrower, nullptr);
    const float turned = 0.7853982f; // two notches
    thrower->getBody()->SetTransform(thrower->getBody()->GetPosition(), turned);
    thrower->setThrowPower(5.f);

    s->showPauseOverlay();
    s->restartLevel(itemOf(s->RestartButton));
    EXPECT_TRUE(state()->getIGInitAccessoriesDatas());
    EXPECT_EQ(state()->getAccessoriesDatasCount(), 1);
    EXPECT_EQ(state()->getPreviousSceneId(), 3);
    EXPECT_EQ(state()->getNextSceneId(), 3);
    EXPECT_TRUE(sent("EXIT_PAUSE_RESTART|World1_Level=1;LEVEL=throwers.xml"));
    EXPECT_FALSE(sound->files("stopBackgroundMusic").empty());

    throughLoading();
    s = runningLayer<GameScene>();
    ASSERT_NE(s, nullptr);
    thrower = ofType(s, GETypeThrower);
    EXPECT_NEAR(thrower->getBody()->GetAngle(), turned, 1e-4);
    EXPECT_EQ(thrower->getGEThrowDatas().Power, 5.f);

    s->showPauseOverlay();
    s->exitLevel(itemOf(s->LevelsButton));
    EXPECT_FALSE(state()->getIGInitAccessoriesDatas());
    EXPECT_EQ(state()->getAccessoriesDatasCount(), 0);
    EXPECT_EQ(state()->getNextSceneId(), 2);
    EXPECT_TRUE(sent("EXIT_PAUSE_LEVELS|World1_Level=1;LEVEL=throwers.xml"));

    // Back into the level from the level list: the file's settings.
    throughLoading();
    LoadingScene::goToScene(2, 3);
    throughLoading();
    s = runningLayer<GameScene>();
    ASSERT_NE(s, nullptr);
    thrower = ofType(s, GETypeThrower);
    EXPECT_NEAR(thrower->getBody()->GetAngle(), 0.f, 1e-4);
    EXPECT_EQ(thrower->getGEThrowDatas().Power, 3.f);
}

TEST_F(GameScenePauseTest, LeavingAWonLevelBeforeItsEndKeepsTheWin) {
    // The last pest is gone and its fall still plays, so the end has not begun: a player who
    // pauses then and leaves, either way, keeps the win and the next level's unlock, saved once.
    // A pest gone in the very frame before the pause: the frame that would find the win waits
    // behind the overlay, and the win is in the store all the same before the player leaves.
    const struct {
        bool restart, justNow;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& c : cases) {
        const bool restart = c.restart;
        SCOPED_TRACE(std::string(restart ? "restart" : "levels") +
                     (c.justNow ? ", the pest gone just now" : ""));
        world({"throwers.xml", "next.xml"});
        state()->setLevelXML("throwers.xml");
        state()->saveLevelStatus("next.xml", LevelStatusLocked);
        GameScene* s = open("throwers.xml");
        runOnStage(s);
        s->ShotsUsed = 1;
        if (c.justNow) {
            ASSERT_FALSE(s->NuisanceIndexes.empty());
            for (int i : s->NuisanceIndexes)
                s->destroyElem(i);
        } else {
            s->LevelOver = s->LevelWon = true;
            s->EndReady = false;
        }
        eng::Director::instance().queueBackKey();
        steps(1);
        ASSERT_TRUE(s->PauseShown);
        if (c.justNow) {
            EXPECT_TRUE(s->LevelWon);
            EXPECT_EQ(state()->getSavedLevelStatus("throwers.xml"), LevelStatusWon);
            EXPECT_EQ(state()->getSavedLevelStatus("next.xml"), LevelStatusUnlocked);
            EXPECT_FALSE(state()->getNewLevelUnlocked()); // the results' to say, at the end
        }
        if (restart)
            s->restartLevel(itemOf(s->RestartButton));
        else
            s->exitLevel(itemOf(s->LevelsButton));
        EXPECT_EQ(state()->getSavedLevelStatus("throwers.xml"), LevelStatusWon);
        EXPECT_EQ(state()->getSavedUsedProjectilesCount("throwers.xml"), 1);
        EXPECT_EQ(state()->getSavedLevelStatus("next.xml"), LevelStatusUnlocked);
        EXPECT_TRUE(state()->getNewLevelUnlocked());
        // The end's own save, should it still come, writes nothing twice.
        state()->setNewLevelUnlocked(false);
        s->saveOutcomeOnce();
        EXPECT_FALSE(state()->getNewLevelUnlocked());
        throughLoading();
    }
}

TEST_F(GameScenePauseTest, InTheTutorialRestartStartsOverAndNothingIsReported) {
    state()->setGameMode(GameModeTutorial);
    state()->setCurrentTutoId(3);
    GameScene* s = open("throwers.xml");
    s->showPauseOverlay();
    EXPECT_EQ(itemOf(s->RestartButton)->getIntParam(), 13);
    EXPECT_EQ(itemOf(s->LevelsButton)->getIntParam(), 1);
    s->hidePauseOverlay();
    s->restartLevel(itemOf(s->RestartButton));
    EXPECT_EQ(state()->getLevelXML(), "M00_01.xml");
    EXPECT_EQ(state()->getCurrentTutoId(), 1);
    EXPECT_EQ(state()->getPreviousSceneId(), 13);
    EXPECT_EQ(state()->getNextSceneId(), 13);
    EXPECT_FALSE(state()->getIGInitAccessoriesDatas());
    EXPECT_EQ(state()->getAccessoriesDatasCount(), 0);

    s->exitLevel(itemOf(s->LevelsButton));
    EXPECT_EQ(state()->getNextSceneId(), 1);
    EXPECT_TRUE(eventsStartingWith("EXIT_PAUSE").empty());
}

TEST_F(GameScenePauseTest, OwlBurstsIntoPiecesThatFlyApart) {
    struct Case {
        int variant;
        size_t pieces;
        bool shapes; // the fixture ships the first variant's shape files only
    };
    for (const Case& c : {Case{0, 9, true}, Case{4, 49, false}}) {
        SCOPED_TRACE(c.variant);
        GameScene* s = open("M00_01.xml");
        runOnStage(s);
        GameElement* owl = ofType(s, GETypePlayer);
        const b2Vec2 at = owl->getBody()->GetPosition();
        s->LoseVariantKind = 1;
        s->LoseVariantIndex = c.variant;
        s->createNoctellageELements();

        ASSERT_EQ(s->NoctellagePieces.size(), c.pieces);
        EXPECT_FALSE(owl->getGEVisible());
        char first[32];
        std::snprintf(first, sizeof first, "noctellage%d_0001", c.variant + 1);
        EXPECT_EQ(s->NoctellagePieces[0]->getGEPlistName(), first);
        for (auto& p : s->NoctellagePieces) {
            EXPECT_EQ(p->getParent(), s->ElementLayer.get());
            EXPECT_EQ(p->getZOrder(), 10);
            ASSERT_NE(p->getBody(), nullptr);
            EXPECT_EQ(p->getBody()->GetType(), b2_staticBody);
            EXPECT_EQ(p->getBody()->GetPosition(), at);
            EXPECT_EQ(p->getBody()->GetFixtureList() != nullptr, c.shapes);
            if (c.shapes) {
                EXPECT_EQ(p->getAnchorPoint(), eng::Vec2(0.25f, 0.75f));
            }
        }
        EXPECT_TRUE(s->isScheduled("startNoctellage"));

        // The burst itself: sideways up to 2 either way (never straight up), upwards 0.1 to 1.9.
        s->unschedule("startNoctellage");
        s->startNoctellage();
        EXPECT_TRUE(
            played("playEffect", "SFX/InGame/lose_explosion" + std::to_string(c.variant + 1) + ".m4a"));
        for (auto& p : s->NoctellagePieces)
            EXPECT_EQ(p->getBody()->GetType(), b2_dynamicBody);
        if (!c.shapes) continue; // a piece without a shape has no mass to push
        for (auto& p : s->NoctellagePieces) {
            b2Body* b = p->getBody();
            const b2Vec2 v = b->GetLinearVelocity();
            const b2Vec2 impulse(b->GetMass() * v.x, b->GetMass() * v.y);
            EXPECT_LE(std::fabs(impulse.x), 2.0f + 1e-4f);
            EXPECT_GE(std::fabs(impulse.x), 0.1f - 1e-4f);
            EXPECT_GE(impulse.y, 0.1f - 1e-4f);
            EXPECT_LE(impulse.y, 1.9f + 1e-4f);
        }
        // The frame update keeps the pictures on the flying bodies.
        steps(10);
        GameElement* p = s->NoctellagePieces[0];
        EXPECT_NE(p->getBody()->GetPosition(), at);
        EXPECT_NEAR(p->getPosition().x, p->getBody()->GetPosition().x * kPixelsPerMeter, 1e-3);
    }
}

TEST_F(GameScenePauseTest, LoseAnimationPlaysOnTheOwlWithoutPieces) {
    // The fixture ships the first animation's sheet only: the second still sounds.
    for (int variant : {0, 1}) {
        SCOPED_TRACE(variant);
        GameScene* s = open("M00_01.xml");
        GameElement* owl = ofType(s, GETypePlayer);
        owl->stopAllActions();
        s->LoseVariantKind = 0;
        s->LoseVariantIndex = variant;
        sound->clear();
        s->createNoctellageELements();
        EXPECT_TRUE(s->NoctellagePieces.empty());
        EXPECT_TRUE(owl->getGEVisible());
        EXPECT_EQ(owl->numberOfRunningActions(), variant == 0 ? 1u : 0u);
        EXPECT_EQ(sound->files("playEffect"), std::vector<std::string>{"SFX/InGame/lose_exploanim" +
                                                                       std::to_string(variant + 1) + ".m4a"});
    }
}

TEST_F(GameScenePauseTest, TheLoseSequenceIsReadyBeforeTheBurst) {
    // When the lose sequence begins, the drawn variant's pictures are decoded in the background
    // and its shape files read one a frame; the burst then takes the pictures decoded ahead.
    GameScene* s = open("M00_01.xml");
    runOnStage(s);
    s->LoseVariantKind = 1;
    s->LoseVariantIndex = 0;
    s->prefetchLoseSequence();
    auto piece = [](int k, const char* ext) {
        char name[64];
        std::snprintf(name, sizeof name, "GFX/InGame/Noctellage/noctellage1_%04d.%s", k, ext);
        return std::string(name);
    };
    for (int k = 1; k <= 9; ++k)
        EXPECT_TRUE(eng::decodingAhead(piece(k, "png"))) << k;
    GB2ShapeCache* shapes = GB2ShapeCache::sharedGB2ShapeCache();
    steps(4);
    const std::string fifth = eng::FileUtils::instance().fullPath(piece(5, "plist"));
    EXPECT_TRUE(shapes->hasFile(eng::FileUtils::instance().fullPath(piece(4, "plist"))));
    EXPECT_FALSE(shapes->hasFile(fifth)) << "one shape file a frame";
    steps(6);
    for (int k = 1; k <= 9; ++k)
        EXPECT_TRUE(shapes->hasFile(eng::FileUtils::instance().fullPath(piece(k, "plist")))) << k;
    EXPECT_FALSE(s->isScheduled("readLoseShapes"));

    s->createNoctellageELements();
    ASSERT_EQ(s->NoctellagePieces.size(), 9u);
    for (int k = 1; k <= 9; ++k)
        EXPECT_FALSE(eng::decodingAhead(piece(k, "png"))) << "taken by the burst: " << k;
    for (auto& p : s->NoctellagePieces)
        EXPECT_NE(p->getTexture(), nullptr);
}

} // namespace
} // namespace noctelle
