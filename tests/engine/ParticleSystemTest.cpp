/*
 * Runs particle systems on a stage with fixed 1/60 s steps and checks how many particles live,
 * where they stay and when the system ends. Expected counts follow from emission rate, lifetime
 * and the number of steps.
 */
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "engine/ParticleSystem.h"
#include "engine/Random.h"
#include "engine/RenderQueue.h"

using namespace eng;
using enginetest::steps;

namespace {
class ParticleSystemTest : public enginetest::EngineTest {};
} // namespace

TEST_F(ParticleSystemTest, SunTrailEmitsAtItsRateAndDiesOutAfterStop) {
    // A fixed seed makes the random spread the same on each run.
    seedRandom(42);
    Scene* scene = stage();
    // The Ptr keeps the system alive after it removes itself from the scene, so the last checks
    // can still read it.
    Ptr<ParticleSystem> p(ParticleSystem::createSun());
    p->setDuration(ParticleSystem::kDurationInfinity);
    p->setLife(0.3f);
    p->setLifeVar(0);
    p->setEmissionRate(200);
    p->setStartSize(10);
    p->setEndSize(10);
    p->setPositionType(ParticleSystem::PositionType::Free);
    p->setAutoRemoveOnFinish(true);
    scene->addChild(p.get(), 9);
    steps(30);
    // 200 per second living 0.3 s: about 60 alive.
    EXPECT_NEAR(double(p->getParticleCount()), 60.0, 4.0);

    // Free particles stay where they were emitted when the emitter moves.
    RenderQueue before;
    // No step runs between the two visits, so the move of the emitter is the only change.
    scene->visit(before);
    p->setPosition(Vec2(500, 0));
    RenderQueue after;
    scene->visit(after);
    ASSERT_EQ(before.size(), after.size());
    EXPECT_EQ(before.quads()[0].v[0].pos, after.quads()[0].v[0].pos);
    EXPECT_EQ(after.quads()[0].blend, BlendMode::Additive);

    p->stopSystem();
    EXPECT_FALSE(p->isActive());
    // 10 steps are 0.17 s, less than the 0.3 s life; 20 more make 0.5 s, when the last particle is
    // gone.
    steps(10);
    EXPECT_GT(p->getParticleCount(), 0u);
    steps(20);
    EXPECT_EQ(p->getParticleCount(), 0u);
    EXPECT_EQ(p->getParent(), nullptr) << "removed itself once finished";
}

TEST_F(ParticleSystemTest, ZeroRateEmitsNothingAndAFiniteDurationStops) {
    Scene* scene = stage();
    ParticleSystem* idle = ParticleSystem::createSun();
    idle->setEmissionRate(0);
    scene->addChild(idle);
    ParticleSystem* burst = ParticleSystem::createSun();
    burst->setDuration(0.5f);
    scene->addChild(burst);
    // 31 steps are about 0.517 s, just past the 0.5 s duration.
    steps(31);
    EXPECT_EQ(idle->getParticleCount(), 0u);
    EXPECT_TRUE(idle->isActive());
    EXPECT_FALSE(burst->isActive());
}
