// The designers' element list on any bytes: the element browser reads it, shows the first
// element and is stepped through elements and animations both ways, as a designer would.
#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
#include "content/ContentPaths.h"
#include "debug/DebugElementsScene.h"
#include "engine/Scene.h"

using namespace noctelle;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::FuzzWorld world("debug");
    world.write(elementFilePath("all_elem_list.txt"), data, size);
    eng::Director& director = eng::Director::instance();
    eng::Scene* scene = eng::Scene::create();
    DebugElementsScene* layer = DebugElementsScene::create();
    if (!layer) std::abort();
    scene->addChild(layer);
    director.runWithScene(scene);
    director.step(1.f / 60.f);
    // A few presses of each arrow; the list can be long, the walk stays short.
    size_t files = layer->elementFiles().size();
    for (int i = 0; i < 3; ++i) {
        layer->showNextAnim();
        layer->showNextElem();
        director.step(1.f / 60.f);
    }
    for (int i = 0; i < 4; ++i) {
        layer->showPreviousAnim();
        layer->showPreviousElem();
        director.step(1.f / 60.f);
    }
    if (files && (layer->getElemIndex() < 0 || size_t(layer->getElemIndex()) >= files)) std::abort();
    fuzz::FuzzWorld::resetGame();
    return 0;
}
