// Memory across level loads: the same level opened ten times in a row, played, and left through
// the loading scene holds the same number of live objects, cache entries and bodies every time,
// and leaving it gives everything back.
#include "PerfTestEnv.h"

#include <box2d/box2d.h>

#include "engine/Ref.h"
#include "engine/Texture.h"

namespace noctelle {
namespace {

struct Counts {
    long refs = 0;
    size_t textures = 0;     // in the texture cache
    size_t liveTextures = 0; // alive anywhere
    size_t frames = 0;
    size_t animations = 0;
    int bodies = 0;

    bool operator==(const Counts& o) const {
        return refs == o.refs && textures == o.textures && liveTextures == o.liveTextures &&
               frames == o.frames && animations == o.animations && bodies == o.bodies;
    }
};

std::ostream& operator<<(std::ostream& os, const Counts& c) {
    return os << "{refs " << c.refs << ", textures " << c.textures << ", live textures " << c.liveTextures
              << ", frames " << c.frames << ", animations " << c.animations << ", bodies " << c.bodies << "}";
}

Counts countNow(const GameScene* level) {
    Counts c;
    c.refs = eng::Ref::liveCount();
    c.textures = eng::TextureCache::instance().count();
    c.liveTextures = eng::Texture::liveTextures().size();
    c.frames = eng::SpriteFrameCache::instance().count();
    c.animations = eng::AnimationCache::instance().count();
    c.bodies = (level && level->PhysicsWorld) ? level->PhysicsWorld->GetBodyCount() : -1;
    return c;
}

class LevelMemory : public PerfTest {};

TEST_F(LevelMemory, FlatAcrossTenLoadsOfALevel) {
    std::vector<std::string> levels = shippedLevels();
    ASSERT_FALSE(levels.empty());
    goTo(kNoScreen);
    const Counts between = countNow(nullptr);

    std::vector<Counts> playing, after;
    for (int round = 0; round < 10; ++round) {
        // The same touches and the same draws every time.
        eng::seedRandom(7);
        openLevel(levels[0]);
        GameScene* s = levelOnStage();
        ASSERT_NE(s, nullptr) << "round " << round;
        throwApple(s);
        ASSERT_EQ(s->ShotsUsed, 1) << "round " << round;
        steps(60);
        playing.push_back(countNow(s));
        goTo(kNoScreen);
        after.push_back(countNow(nullptr));
    }
    for (int round = 1; round < 10; ++round) {
        EXPECT_EQ(playing[round], playing[0]) << "round " << round << " while playing";
        EXPECT_EQ(after[round], after[0]) << "round " << round << " after leaving";
    }
    // Leaving gives back every cache entry the level made; what stays alive is made once for
    // the whole run (the particles' shared picture).
    EXPECT_EQ(after[0].textures, between.textures);
    EXPECT_EQ(after[0].frames, between.frames);
    EXPECT_EQ(after[0].animations, between.animations);
    EXPECT_LE(after[0].liveTextures, between.liveTextures + 1);
    EXPECT_GT(playing[0].bodies, 0);
}

} // namespace
} // namespace noctelle
