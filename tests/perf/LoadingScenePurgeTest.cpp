// What the loading scene's purge leaves in the texture and sprite-frame caches: only what a node
// of the screen on stage shows, whichever screen the game comes from.
#include "PerfTestEnv.h"

namespace noctelle {
namespace {

class LoadingScenePurge : public PerfTest {
  protected:
    // Cache entries that no node of the running scene shows, described for the failure message.
    static std::vector<std::string> unusedEntries() {
        std::vector<eng::Node*> nodes;
        walk(eng::Director::instance().runningScene(), nodes);
        std::vector<eng::Sprite*> sprites;
        std::set<const eng::Texture*> shown;
        for (eng::Node* n : nodes)
            if (auto* s = dynamic_cast<eng::Sprite*>(n)) {
                sprites.push_back(s);
                shown.insert(s->getTexture());
            }
        std::vector<std::string> unused;
        eng::SpriteFrameCache& frames = eng::SpriteFrameCache::instance();
        for (const std::string& name : frames.names()) {
            eng::SpriteFrame* f = frames.spriteFrameByName(name);
            bool used = std::any_of(sprites.begin(), sprites.end(),
                                    [f](eng::Sprite* s) { return s->isFrameDisplayed(f); });
            if (!used) unused.push_back("frame " + name);
        }
        eng::TextureCache& textures = eng::TextureCache::instance();
        for (const std::string& key : textures.keys())
            if (!shown.count(textures.textureForKey(key))) unused.push_back("texture " + key);
        return unused;
    }
};

TEST_F(LoadingScenePurge, KeepsOnlyWhatTheScreenOnStageShows) {
    std::vector<std::string> levels = shippedLevels();
    ASSERT_GE(levels.size(), 2u);
    // From a level that was played (apples thrown, animations, effects), from the results that
    // follow it, from a second level, and from the designers' element browser.
    struct Leg {
        const char* what;
        int sceneId;
        std::string level;
    };
    const std::vector<Leg> legs = {{"played level", 3, levels[0]},
                                   {"results", 5, levels[0]},
                                   {"second level", 3, levels[1]},
                                   {"element browser", 6, ""}};
    for (const Leg& leg : legs) {
        if (!leg.level.empty()) state()->setLevelXML(leg.level);
        goTo(leg.sceneId);
        if (GameScene* s = levelOnStage()) {
            throwApple(s);
            EXPECT_EQ(s->ShotsUsed, 1) << leg.level;
            steps(240);
        } else {
            steps(60);
        }
        goTo(kNoScreen);
        EXPECT_EQ(unusedEntries(), std::vector<std::string>()) << "after the " << leg.what;
        // The screen that follows finds what it needs again.
        state()->setLevelXML(levels[0]);
    }
    // And a level built after all that still has its pictures and animations.
    openLevel(levels[0]);
    GameScene* s = levelOnStage();
    ASSERT_NE(s, nullptr);
    ASSERT_GT(s->PlayerIndex, -1);
    EXPECT_NE(s->Elements[s->PlayerIndex]->getTexture(), nullptr);
    EXPECT_NE(eng::AnimationCache::instance().animationByName("AppleSparkAnim"), nullptr);
}

} // namespace
} // namespace noctelle
