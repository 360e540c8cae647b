// The frame update: the apple's life from the throw to its removal, the end of the level and
// what it waits for, the off-screen marker, and the same run from the same seed.
#include <cmath>
#include <sstream>

#include "SimTestEnv.h"
#include "engine/DelayTime.h"

namespace noctelle {

using GameSceneUpdate = SimTest;

TEST_F(GameSceneUpdate, AppleThatStopsDeadGoesAtOnceAndTheNextOneWaits) {
    GameScene* s = open("still.xml");
    ASSERT_NE(s, nullptr);
    frames(1);
    GameElement* a = throwApple(b2Vec2(0.f, 0.f)); // no gravity here: it never moves
    ASSERT_NE(a, nullptr);
    int firstIndex = s->ProjectileIndex;
    frames(1);

    EXPECT_FALSE(a->getGEIsActivated());
    EXPECT_TRUE(a->getGEIsDestroyed());
    EXPECT_FLOAT_EQ(a->getBody()->GetPosition().x, -200.f);
    EXPECT_FALSE(a->getBody()->IsEnabled());
    EXPECT_EQ(a->getBody()->GetType(), b2_staticBody);
    EXPECT_EQ(played("Pomme_explosion.m4a"), 1); // it died on screen
    EXPECT_EQ(s->Score, 0);
    EXPECT_NE(s->ProjectileIndex, firstIndex);
    EXPECT_TRUE(s->ProjectileReady);
    EXPECT_FALSE(s->LevelOver);
}

TEST_F(GameSceneUpdate, CreepingAppleFailsAfterTwoSlowSecondsInAll) {
    GameScene* s = open("creep.xml");
    ASSERT_NE(s, nullptr);
    frames(1);
    GameElement* a = throwApple(b2Vec2(0.6f, 0.f));
    ASSERT_NE(a, nullptr);
    int slowFrames = 0;
    int n = framesUntil(
        [&] {
            if (a->getGEIsActivated() && std::fabs(velocity(a).x) < 0.1f && std::fabs(velocity(a).y) < 0.1f)
                ++slowFrames;
            return !a->getGEIsActivated();
        },
        900);
    ASSERT_GT(n, 0) << "the apple never failed";
    EXPECT_GE(slowFrames, 119);
    EXPECT_LE(slowFrames, 121);
    EXPECT_GE(a->getGELifeTime(), 2.f);
    EXPECT_TRUE(a->getGEIsDestroyed());
    EXPECT_FLOAT_EQ(a->getBody()->GetPosition().x, -200.f);
    // The fail animation and its sound, not the burst of an apple that hit something.
    EXPECT_EQ(played("anim_pomme_lose.m4a"), 1);
    EXPECT_EQ(played("Pomme_explosion.m4a"), 0);
    // The play clock ran from the throw.
    EXPECT_NEAR(s->ElapsedTime, n * kFrame, 1e-3);
}

struct LeaveCase {
    const char* level;
    float x, vx, vy; // from (x, 270) px, clear of the owl
    const char* where;
};

TEST_F(GameSceneUpdate, AppleLeavingTheFieldIsDestroyedAndReplaced) {
    const LeaveCase cases[] = {
        {"open.xml", 150.f, -3.f, 0.f, "left"},
        {"open.xml", 300.f, 3.f, 0.f, "right"},
        {"fall.xml", 300.f, 0.f, -0.5f, "below"},
    };
    for (const LeaveCase& c : cases) {
        SCOPED_TRACE(c.where);
        sound->clear();
        GameScene* s = open(c.level);
        ASSERT_NE(s, nullptr);
        frames(1);
        GameElement* a = throwAppleFrom(b2Vec2(c.x, 270.f), b2Vec2(c.vx, c.vy));
        ASSERT_NE(a, nullptr);
        int outside = 0;
        int n = framesUntil(
            [&] {
                if (a->getGEIsActivated() && s->isElemOutOfBounds(eng::Vec2(pixels(a).x, pixels(a).y)))
                    ++outside;
                return !a->getGEIsActivated();
            },
            600);
        ASSERT_GT(n, 0);
        EXPECT_EQ(outside, 1); // the first frame that finds it outside removes it
        EXPECT_TRUE(a->getGEIsDestroyed());
        EXPECT_FLOAT_EQ(a->getBody()->GetPosition().x, -200.f);
        EXPECT_EQ(played("Pomme_explosion.m4a"), 0); // off screen: no burst
        frames(1);
        EXPECT_TRUE(s->ProjectileReady);
        EXPECT_NE(apple(), a);
    }
}

TEST_F(GameSceneUpdate, BoundsPredicatesFollowTheElementLayer) {
    GameScene* s = open("open.xml");
    ASSERT_NE(s, nullptr);
    struct Case {
        float lx, ly, x, y;
        bool onScreen, out, under;
    };
    const Case cases[] = {
        {0, 0, 112, 0, true, false, false},      {0, 0, 1136, 640, true, false, false},
        {0, 0, 111.9f, 300, false, true, false}, {0, 0, 1136.1f, 300, false, true, false},
        {0, 0, 500, -0.1f, false, true, false},  {0, 0, 500, 641, false, false, false},
        {0, 0, 500, -640.5f, false, true, true}, {-500, 0, 1500, 300, true, false, false},
        {0, -100, 500, 50, false, true, false},  {0, 100, 500, -700, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lx << "," << c.ly << " " << c.x << "," << c.y);
        s->ElementLayer->setPosition(c.lx, c.ly);
        eng::Vec2 p(c.x, c.y);
        EXPECT_EQ(s->isElemOnScreen(p), c.onScreen);
        EXPECT_EQ(s->isElemOutOfBounds(p), c.out);
        EXPECT_EQ(s->isElemUnderMinLimit(p), c.under);
    }
}

TEST_F(GameSceneUpdate, MarkerShowsAboveAnAppleOverTheTopUntilItComesBack) {
    GameScene* s = open("fall.xml");
    ASSERT_NE(s, nullptr);
    frames(1);
    GameElement* a = throwAppleFrom(b2Vec2(300.f, 270.f), b2Vec2(0.f, 12.f));
    int shown = framesUntil([&] { return s->OffScreenMarker->getPositionY() != kUnset; }, 300);
    ASSERT_GT(shown, 0);
    EXPECT_GT(pixels(a).y, 640.f);
    EXPECT_FLOAT_EQ(s->OffScreenMarker->getPositionY(), 570.f);
    EXPECT_NEAR(s->OffScreenMarker->getPositionX(), pixels(a).x, 0.5f);
    int hidden = framesUntil([&] { return s->OffScreenMarker->getPositionY() == kUnset; }, 300);
    ASSERT_GT(hidden, 0);
    EXPECT_LE(pixels(a).y, 640.f + 20.f);
    EXPECT_TRUE(a->getGEIsActivated());
}

// big.xml is 2000 x 1400: the view shows its bottom-left part until the camera moves.
TEST_F(GameSceneUpdate, PanningTakesNothingOutOfPlayAndTheAppleThenFliesToTheLevelsEdge) {
    GameScene* s = open("big.xml");
    ASSERT_NE(s, nullptr);
    frames(1);
    GameElement* waiting = apple();
    ASSERT_NE(waiting, nullptr);
    // To the far top-right corner: the owl, its apple, the ground and the frog are all far
    // below and left of the view.
    s->updateCameraPos(-3000.f, -3000.f);
    EXPECT_EQ(s->ElementLayer->getPosition(), eng::Vec2(-976.f, -760.f));
    frames(3);
    for (auto& e : s->Elements) {
        SCOPED_TRACE(e->getGEPlistName());
        EXPECT_TRUE(e->getGEIsActivated());
        EXPECT_FALSE(e->getGEIsDestroyed());
    }
    EXPECT_EQ(apple(), waiting);
    EXPECT_TRUE(s->ProjectileReady);

    // Back home, the apple thrown to the right flies past the view's edge (x 1136) and only
    // goes when it leaves the level (x 2112).
    s->updateCameraPos(3000.f, 3000.f);
    EXPECT_EQ(s->ElementLayer->getPosition(), eng::Vec2(0.f, 0.f));
    GameElement* a = throwAppleFrom(b2Vec2(300.f, 600.f), b2Vec2(12.f, 0.f));
    ASSERT_NE(a, nullptr);
    float farthest = 0.f;
    int n = framesUntil(
        [&] {
            if (a->getGEIsActivated()) farthest = pixels(a).x;
            return !a->getGEIsActivated();
        },
        600);
    ASSERT_GT(n, 0);
    EXPECT_GT(farthest, 2000.f);
    EXPECT_LT(farthest, 2112.f + 30.f); // one frame of flight beyond it at most
    EXPECT_TRUE(a->getGEIsDestroyed());
}

TEST_F(GameSceneUpdate, MarkerShowsWhenTheAppleLeavesTheTopOfTheViewOfATallLevel) {
    GameScene* s = open("big.xml");
    ASSERT_NE(s, nullptr);
    frames(1);
    GameElement* a = throwAppleFrom(b2Vec2(600.f, 300.f), b2Vec2(0.f, 6.f));
    ASSERT_NE(a, nullptr);
    int shown = framesUntil([&] { return s->OffScreenMarker->getPositionY() != kUnset; }, 300);
    ASSERT_GT(shown, 0);
    EXPECT_GT(pixels(a).y, 640.f);
    EXPECT_LT(pixels(a).y, 680.f); // at once, not once it passes the level's top (1400)
    EXPECT_FLOAT_EQ(s->OffScreenMarker->getPositionY(), 570.f);
    // Panned up so that the apple is in view again, the marker goes.
    s->updateCameraPos(0.f, -300.f);
    frames(1);
    EXPECT_EQ(s->OffScreenMarker->getPositionY(), kUnset);
}

// Something that moves for ever (here the owl sent crawling towards a far goal) cannot hold the
// end of a level for ever: 15 s after play is over the end starts anyway.
TEST_F(GameSceneUpdate, EndStartsFifteenSecondsAfterPlayIsOverWhateverStillMoves) {
    GameScene* s = open("open.xml");
    ASSERT_NE(s, nullptr);
    frames(1);
    GameElement* owl = first(GETypePlayer);
    owl->runActionMoveTo(eng::Vec2(5000.f, 300.f), 1.0e6f, kUnset);
    s->destroyElem(s->NuisanceIndexes.at(0));
    const int n = framesUntil([&] { return !s->SimulationRunning; }, 20 * 60);
    ASSERT_GT(n, 0) << "the level never ended";
    EXPECT_GE(n, 15 * 60);
    EXPECT_LE(n, 15 * 60 + 120); // the pest's fade-out and one frame
    EXPECT_TRUE(s->LevelWon);
    EXPECT_FALSE(owl->getGEGoalPosReached());
}

TEST_F(GameSceneUpdate, LevelWithoutApplesIsLostOnTheSecondFrame) {
    GameScene* s = open("noapples.xml");
    ASSERT_NE(s, nullptr);
    frames(1);
    EXPECT_EQ(apple(), nullptr);
    EXPECT_TRUE(s->LevelOver);
    EXPECT_TRUE(s->SimulationRunning);
    frames(1);
    EXPECT_FALSE(s->SimulationRunning);
    EXPECT_FALSE(s->LevelWon);
    EXPECT_EQ(played("anim_owl_lose.m4a"), 1);
    EXPECT_TRUE(s->isScheduled("showResultsScene"));
    EXPECT_FLOAT_EQ(s->PauseButton->getPositionX(), kUnset);
    EXPECT_FLOAT_EQ(s->SoundOnButton->getPositionX(), kUnset);
    EXPECT_FLOAT_EQ(s->SoundOffButton->getPositionX(), kUnset);
    // The back key twice after the end: the buttons stay away.
    s->keyBackClicked();
    s->keyBackClicked();
    EXPECT_FALSE(s->PauseShown);
    EXPECT_FLOAT_EQ(s->PauseButton->getPositionX(), kUnset);
    EXPECT_FLOAT_EQ(s->SoundOffButton->getPositionX(), kUnset);
}

TEST_F(GameSceneUpdate, LevelWithoutNuisancesIsWonOnTheFirstFrameAndTheOwlKeepsCheering) {
    GameScene* s = open("nonuisance.xml");
    ASSERT_NE(s, nullptr);
    frames(1);
    EXPECT_FALSE(s->SimulationRunning);
    EXPECT_TRUE(s->LevelWon);
    EXPECT_TRUE(s->isScheduled("showResultsScene"));
    GameElement* owl = first(GETypePlayer);
    EXPECT_EQ(played("anim_owl_win.m4a"), 1);
    frames(70); // several rounds of the 0.3 s animation, before the results take over at 1.3 s
    EXPECT_EQ(owl->numberOfRunningActions(), 1u);
    EXPECT_EQ(played("anim_owl_win.m4a"), 1);
}

TEST_F(GameSceneUpdate, EndWaitsForTheLastNuisanceToFadeOut) {
    GameScene* s = open("armor.xml");
    ASSERT_NE(s, nullptr);
    frames(1);
    GameElement* n = first(GETypeNuisance);
    throwApple(b2Vec2(15.f, 0.f));
    ASSERT_GT(framesUntil([&] { return n->getGEIsDestroyed(); }, 120), 0);
    frames(1);
    EXPECT_TRUE(s->LevelWon);
    EXPECT_EQ(n->getOpacity(), 255);
    // No lose animation: it stays 2 s, fades out over 1 s, then the end starts.
    int end = framesUntil([&] { return !s->SimulationRunning; }, 400);
    EXPECT_GE(end, 179);
    EXPECT_LE(end, 181);
    EXPECT_EQ(n->getOpacity(), 0);
}

TEST_F(GameSceneUpdate, EndWaitsForAMovingPlatform) {
    GameScene* s = open("nonuisance.xml");
    ASSERT_NE(s, nullptr);
    GameElement* platform = first(GETypeMobile);
    platform->runActionMoveTo(eng::Vec2(platform->getGEInitPosX2(), platform->getGEInitPosY2()),
                              platform->getGEMoveDelay(), kUnset);
    unsigned int lift = sound->playEffect("SFX/InGame/sfx_ascenseur.m4a", true);
    s->MobileSoundId = static_cast<int>(lift);
    int end = framesUntil([&] { return !s->SimulationRunning; }, 200);
    EXPECT_TRUE(s->LevelWon);
    EXPECT_GE(end, 61); // a 1 s travel, then the frame in which nothing moves
    EXPECT_LE(end, 62);
    EXPECT_TRUE(platform->getGEGoalPosReached());
    EXPECT_EQ(s->MobileSoundId, -1);
    bool stopped = false;
    for (const auto& c : sound->calls)
        if (c.op == "stopEffect" && c.id == lift) stopped = true;
    EXPECT_TRUE(stopped);
}

TEST_F(GameSceneUpdate, TutorialEndCelebratesAndHandsOverToTheTutorial) {
    state()->setGameMode(GameModeTutorial);
    state()->setCurrentTutoId(2);
    GameScene* s = open("nonuisance.xml");
    ASSERT_NE(s, nullptr);
    frames(1);
    EXPECT_FALSE(s->SimulationRunning);
    EXPECT_TRUE(s->isScheduled("checkTutoStepValidated"));
    EXPECT_FALSE(s->isScheduled("showResultsScene"));
    EXPECT_EQ(played("anim_owl_win.m4a"), 1);
    bool stoppedAll = false;
    for (const auto& c : sound->calls)
        if (c.op == "stopAllEffects") stoppedAll = true;
    EXPECT_TRUE(stoppedAll);
}

TEST_F(GameSceneUpdate, DestructionsCallTheTutorialBackAtItsSteps) {
    state()->setGameMode(GameModeTutorial);
    state()->setCurrentTutoId(2);
    GameScene* s = open("still.xml");
    ASSERT_NE(s, nullptr);
    frames(1);
    ASSERT_NE(apple(), nullptr);
    ASSERT_NE(s->TutoFinger.get(), nullptr);

    // At the step that waits for the first shot, a lost apple restarts the step.
    s->TutorialStep = 106;
    s->destroyElem(s->ProjectileIndex);
    EXPECT_TRUE(s->isScheduled("checkRestartTutoStep"));

    // At a step that points at a nuisance, its death takes the finger away.
    s->TutorialStep = 301;
    s->TutoFinger->setPosition(400.f, 400.f);
    s->TutoFinger->runAction(eng::DelayTime::create(10.f));
    s->destroyElem(s->NuisanceIndexes.at(0));
    EXPECT_FLOAT_EQ(s->TutoFinger->getPositionX(), kUnset);
    EXPECT_EQ(s->TutoFinger->numberOfRunningActions(), 0u);
}

// Everything the level shows of itself after a run: bodies, flags and sounds.
static std::string digest(GameScene* s, const eng::RecordingSoundEngine& rec) {
    std::ostringstream o;
    o.precision(9);
    for (auto& e : s->Elements) {
        const b2Body* b = e->getBody();
        o << e->getGEType() << ' ' << b->GetPosition().x << ' ' << b->GetPosition().y << ' ' << b->GetAngle()
          << ' ' << e->getGEIsActivated() << e->getGEIsDestroyed() << ' ' << e->getGECurrentDamagesPoints()
          << '\n';
    }
    o << s->LevelOver << s->LevelWon << s->SimulationRunning << ' ' << s->ShotsUsed << '\n';
    for (const auto& c : rec.calls)
        o << c.op << ' ' << c.file << ' ' << c.id << '\n';
    return o.str();
}

TEST_F(GameSceneUpdate, SameSeedAndThrowsGiveTheSameRun) {
    std::string runs[2];
    for (std::string& r : runs) {
        Singleton::destroyInstance();
        GB2ShapeCache::sharedGB2ShapeCache()->reset();
        eng::Director::instance().reset();
        sound = new eng::RecordingSoundEngine();
        eng::SoundEngine::install(std::unique_ptr<eng::SoundEngine>(sound));
        eng::seedRandom(1234);
        state()->setGameMode(GameModeNormal);
        GameScene* s = open("trigger_platform.xml");
        ASSERT_NE(s, nullptr);
        frames(1);
        throwApple(b2Vec2(2.f, 0.f));
        frames(200);
        throwApple(b2Vec2(3.f, 2.f));
        frames(200);
        r = digest(s, *sound);
    }
    EXPECT_EQ(runs[0], runs[1]);
}

} // namespace noctelle
