// Element animations and sounds: the staggered idle start, hit animations and the way back to
// idle, the fade-out of a dead nuisance, one animation sound per element, the element sound
// kinds, and the apple's trail.
#include <set>
#include <string>

#include "SimTestEnv.h"
#include "engine/ParticleSystem.h"

namespace noctelle {

using GameSceneAnimations = SimTest;

namespace {
const std::string kElementSounds = "FromEditor/XANU_LIVE/SFX/Elements/";
} // namespace

TEST_F(GameSceneAnimations, IdleNuisancesStartTwoSecondsApartInASeededOrder) {
    std::set<std::string> orders;
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        eng::Director::instance().reset();
        sound->clear();
        eng::seedRandom(seed);
        GameScene* s = open("idle.xml");
        ASSERT_NE(s, nullptr);
        std::string order;
        int firstAt = -1, secondAt = -1;
        for (int f = 1; f <= 130 && secondAt < 0; ++f) {
            frames(1);
            int frog = played("anim_frog_wait.m4a"), toad = played("anim_toad_wait.m4a");
            if (frog + toad == 1 && firstAt < 0) {
                firstAt = f;
                order = frog ? "frog" : "toad";
            }
            if (frog + toad == 2 && secondAt < 0) secondAt = f;
        }
        EXPECT_EQ(firstAt, 1);
        EXPECT_GE(secondAt, 120);
        EXPECT_LE(secondAt, 121);
        orders.insert(order);
    }
    EXPECT_EQ(orders.size(), 2u); // both orders turn up
}

TEST_F(GameSceneAnimations, HitAnimationGoesBackToIdleOnlyForElementsThatIdle) {
    GameScene* s = open("idle.xml");
    ASSERT_NE(s, nullptr);
    frames(1);
    GameElement* frog = first(GETypeNuisance);
    GameElement* thrower = first(GETypeThrower);
    ASSERT_EQ(frog->getGEPlistName(), "frog");
    frames(150); // both nuisances idle by now
    sound->clear();

    s->runElementCollisionAnim(s, frog);
    s->runElementCollisionAnim(s, thrower);
    EXPECT_EQ(played("anim_frog_col.m4a"), 1);
    frames(13); // the 0.2 s hit animations are over
    EXPECT_EQ(thrower->numberOfRunningActions(), 0u);
    EXPECT_EQ(played("anim_frog_wait.m4a"), 0);
    // The frog's next idle animation comes after a pause of 2 to 4.9 s.
    int back = framesUntil([&] { return played("anim_frog_wait.m4a") == 1; }, 320);
    EXPECT_GE(back, 2 * 60 - 2);
    EXPECT_LE(back, 5 * 60);
    EXPECT_EQ(thrower->numberOfRunningActions(), 0u);
}

TEST_F(GameSceneAnimations, DeadNuisanceWithoutLoseAnimationWaitsThenFadesOut) {
    GameScene* s = open("armor.xml");
    ASSERT_NE(s, nullptr);
    frames(1);
    int index = s->NuisanceIndexes.at(0);
    GameElement* n = element(index);
    s->destroyElem(index);
    EXPECT_FALSE(n->getGEUsePhysics()); // the picture no longer follows the body
    EXPECT_FALSE(n->getBody()->IsEnabled());
    EXPECT_NE(n->getBody()->GetPosition().x, -200.f); // it stays where it died
    frames(119);
    EXPECT_EQ(n->getOpacity(), 255);
    frames(31);
    EXPECT_GT(n->getOpacity(), 0);
    EXPECT_LT(n->getOpacity(), 255);
    frames(31);
    EXPECT_EQ(n->getOpacity(), 0);
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
}

TEST_F(GameSceneAnimations, AnimationSoundReplacesTheElementsLastOneAndMissingOnesAreSilent) {
    GameScene* s = open("idle.xml");
    ASSERT_NE(s, nullptr);
    GameElement* frog = first(GETypeNuisance);
    sound->clear();
    int col = s->playAnimSFX("anim_frog_col", frog);
    EXPECT_GT(col, 0);
    EXPECT_EQ(frog->getGESFXId(), col);
    ASSERT_EQ(sound->calls.size(), 1u);
    EXPECT_EQ(sound->calls[0].file,
              eng::FileUtils::instance().fullPath(kElementSounds + "anim_frog_col.m4a"));

    // No sound file for the lose animation: nothing stops, nothing plays.
    EXPECT_EQ(s->playAnimSFX("anim_frog_lose", frog), col);
    EXPECT_EQ(frog->getGESFXId(), col);
    EXPECT_EQ(sound->calls.size(), 1u);

    int wait = s->playAnimSFX("anim_frog_wait", frog);
    ASSERT_EQ(sound->calls.size(), 3u);
    EXPECT_EQ(sound->calls[1].op, "stopEffect");
    EXPECT_EQ(sound->calls[1].id, static_cast<unsigned>(col));
    EXPECT_EQ(frog->getGESFXId(), wait);
}

TEST_F(GameSceneAnimations, ElementSoundKindsNameTheirFiles) {
    GameScene* s = open("idle.xml");
    ASSERT_NE(s, nullptr);
    struct Case {
        int kind;
        const char* file; // "" when nothing plays
    };
    const Case cases[] = {
        {1, "pomme_happy.m4a"}, // shipped as .ogg: played under the game's name
        {2, ""},
        {3, ""},
        {4, "pomme_col.m4a"},
        {5, ""},
        {0, ""},
        {6, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        sound->clear();
        int id = s->playSFX("pomme", c.kind, false);
        if (*c.file) {
            EXPECT_GT(id, 0);
            ASSERT_EQ(sound->files("playEffect").size(), 1u);
            EXPECT_EQ(sound->files("playEffect")[0], kElementSounds + c.file);
        } else {
            EXPECT_EQ(id, 0);
            EXPECT_TRUE(sound->calls.empty());
        }
    }
}

TEST_F(GameSceneAnimations, TrailRunsOnlyWhileTheAppleFlies) {
    GameScene* s = open("open.xml");
    ASSERT_NE(s, nullptr);
    frames(1);
    GameElement* a = apple();
    ASSERT_GE(a->getGEProjParticleIndex(), 0);
    auto* trail =
        static_cast<eng::ParticleSystem*>(s->ProjectileParticles.at(a->getGEProjParticleIndex()).get());
    EXPECT_EQ(trail->getTag(), a->getTag());
    EXPECT_FLOAT_EQ(trail->getEmissionRate(), 0.f); // waiting: a spark, no trail
    EXPECT_FLOAT_EQ(trail->getLife(), 0.3f);
    EXPECT_EQ(trail->getPositionType(), eng::ParticleSystem::PositionType::Free);

    throwAppleFrom(b2Vec2(300.f, 270.f), b2Vec2(2.f, 0.f));
    frames(10);
    EXPECT_FLOAT_EQ(trail->getEmissionRate(), 200.f);
    EXPECT_GT(trail->getParticleCount(), 0u);
    EXPECT_NEAR(trail->getPositionX(), pixels(a).x, 2.f * kPixelsPerMeter * kFrame + 0.1f); // a frame behind
    EXPECT_TRUE(trail->isActive());

    a->getBody()->SetLinearVelocity(b2Vec2(0.f, 0.f)); // stops dead and is removed
    frames(2);
    EXPECT_FALSE(a->getGEIsActivated());
    EXPECT_FALSE(trail->isActive());
    frames(60);
    EXPECT_EQ(trail->getParticleCount(), 0u); // the last ones have died out
}

} // namespace noctelle
