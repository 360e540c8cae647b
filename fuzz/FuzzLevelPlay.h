// The level scene as the scene fuzz targets play it: the level named in the game state is built
// in normal play and put on stage, its waiting apple is thrown the way a release throws it, and
// the target plays on. Used by fuzz_level, fuzz_element_scene and fuzz_shape_scene.
#pragma once
#include <string>

#include <box2d/box2d.h>

#include "core/Singleton.h"
#include "engine/Director.h"
#include "engine/Ptr.h"
#include "engine/Scene.h"
#include "game/GameElement.h"
#include "game/GameScene.h"

namespace noctelle::fuzz {

// Advances the game `n` frames of exactly 1/60 s.
inline void frames(int n) {
    for (int i = 0; i < n; ++i)
        eng::Director::instance().step(1.f / 60.f);
}

// Builds level `levelXML`, lets it settle 5 frames, throws its waiting apple (if one waits and has
// a body) with `velocity` in m/s, then calls `playOn(level)` while the level is still on stage.
template <class PlayOn> void playLevel(const std::string& levelXML, b2Vec2 velocity, PlayOn&& playOn) {
    Singleton* state = Singleton::getInstance();
    state->setGameMode(GameModeNormal);
    state->setLevelXML(levelXML);
    eng::Ptr<GameScene> level(GameScene::create());
    if (!level) return;
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(level.get());
    eng::Director::instance().runWithScene(scene);
    frames(5);
    int apple = level->ProjectileIndex;
    if (apple >= 0 && size_t(apple) < level->Elements.size() && level->ProjectileReady) {
        GameElement* a = level->Elements[size_t(apple)].get();
        if (b2Body* body = a->getBody()) {
            body->SetType(b2_dynamicBody);
            body->SetLinearVelocity(velocity);
            a->setGEHasBeenShot(true);
            level->ShotsUsed += 1;
            level->ProjectileReady = false;
            level->TimerRunning = true;
        }
    }
    playOn(*level);
}

} // namespace noctelle::fuzz
