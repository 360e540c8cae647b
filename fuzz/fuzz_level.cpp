// A level file on any bytes, taken as an editor download (its version read as the download
// check reads it) and loaded over a small fixture element set (real shapes, sheets and sounds):
// the whole level scene is built, put on stage, a shot is fired the way the aiming releases the
// apple, and the level plays on for two seconds, back key and all. What the level's loader and
// physics set-up do with a bad file shows here.
#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
#include "content/ContentPaths.h"
#include "core/EditorLevelSource.h"
#include "engine/Scene.h"
#include "game/GameElement.h"
#include "game/GameScene.h"

using namespace noctelle;

namespace {

void frames(int n) {
    for (int i = 0; i < n; ++i)
        eng::Director::instance().step(1.f / 60.f);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::FuzzWorld world("game/sim");
    static bool folders =
        std::system(("mkdir -p '" + world.data() + "FromEditor/XANU_LIVE/Levels'").c_str()) == 0;
    if (!folders) std::abort();
    world.write(downloadedLevelPath("fuzz.xml"), data, size);
    EditorLevelSource::levelVersion(downloadedLevelPath("fuzz.xml"));

    Singleton* state = Singleton::getInstance();
    state->setGameMode(GameModeNormal);
    state->setLevelXML("fuzz.xml");
    {
        eng::Ptr<GameScene> level(GameScene::create());
        if (level) {
            eng::Scene* scene = eng::Scene::create();
            scene->addChild(level.get());
            eng::Director::instance().runWithScene(scene);
            frames(5);
            int apple = level->ProjectileIndex;
            if (apple >= 0 && size_t(apple) < level->Elements.size() && level->ProjectileReady) {
                GameElement* a = level->Elements[size_t(apple)].get();
                if (b2Body* body = a->getBody()) {
                    body->SetType(b2_dynamicBody);
                    body->SetLinearVelocity(b2Vec2(6.f + float(size % 7), 3.f + float(size % 5)));
                    a->setGEHasBeenShot(true);
                    level->ShotsUsed += 1;
                    level->ProjectileReady = false;
                    level->TimerRunning = true;
                }
            }
            frames(100);
            eng::Director::instance().queueBackKey();
            frames(10);
            eng::Director::instance().queueBackKey();
            frames(10);
        }
    }
    fuzz::FuzzWorld::resetGame();
    return 0;
}
