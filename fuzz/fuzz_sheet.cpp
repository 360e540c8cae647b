// A sprite sheet on any bytes, loaded against a real picture (and against its own
// textureFileName), then every frame it gave shown by a sprite, played as an animation and
// drawn into the quad list the renderers consume.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzSupport.h"
#include "engine/Animate.h"
#include "engine/Animation.h"
#include "engine/RenderQueue.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

using namespace noctelle;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::FuzzWorld world("game/level/FromEditor/XANU_LIVE/GFX/Elements/Animations");
    world.write("fuzz.plist", data, size);
    eng::SpriteFrameCache& cache = eng::SpriteFrameCache::instance();
    cache.addSpriteFramesWithFile("fuzz.plist");
    cache.addSpriteFramesWithFile("fuzz.plist", "anim_frog_wait.png");

    eng::Director& director = eng::Director::instance();
    eng::Scene* scene = eng::Scene::create();
    std::vector<eng::SpriteFrame*> frames;
    for (const std::string& name : cache.names()) {
        eng::SpriteFrame* frame = cache.spriteFrameByName(name);
        if (!frame) std::abort();
        frames.push_back(frame);
        if (eng::Sprite* s = eng::Sprite::createWithSpriteFrameName(name)) {
            s->setPosition(568, 320);
            scene->addChild(s);
        }
    }
    if (!frames.empty()) {
        eng::Sprite* player = eng::Sprite::createWithSpriteFrame(frames.front());
        scene->addChild(player);
        player->runAction(eng::Animate::create(eng::Animation::createWithSpriteFrames(frames, 1.f / 30.f)));
    }
    director.runWithScene(scene);
    for (int i = 0; i < 3; ++i)
        director.step(1.f / 60.f);
    eng::RenderQueue quads;
    director.buildRenderQueue(quads);
    cache.removeSpriteFrames();
    fuzz::FuzzWorld::resetGame();
    return 0;
}
