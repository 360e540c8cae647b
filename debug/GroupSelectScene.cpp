/*
 * Shows one button per editor database and stores the choice as Singleton's group name before
 * leaving for the debug world browser. Each button carries its database name as StrParam, which
 * startGroup reads back, so the label and the stored value come from the same string.
 */
#include "debug/GroupSelectScene.h"

#include "content/GameConstants.h"
#include "core/LoadingScene.h"
#include "core/Singleton.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/SoundEngine.h"
#include "ui/ButtonItem.h"
#include "ui/JumpButton.h"

namespace noctelle {

namespace {}

eng::Scene* GroupSelectScene::scene() {
    eng::Scene* s = eng::Scene::create();
    if (GroupSelectScene* layer = create()) s->addChild(layer);
    return s;
}

GroupSelectScene* GroupSelectScene::create() {
    auto* layer = new GroupSelectScene();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    return eng::autoreleased(layer);
}

bool GroupSelectScene::init() {
    setTouchEnabled(true);
    eng::Label* title = eng::Label::create("Choix de la base", kFont, 50);
    title->setColor(eng::Color3B(255, 255, 255));
    title->setPosition(568, 580);
    addChild(title);

    const char* databases[] = {"XANU2", "XANU_LIVE"};
    // Two buttons 300 units apart, at 418 and 718, sit evenly around the title's x of 568.
    float x = 418;
    for (const char* name : databases) {
        JumpButton* b = JumpButton::jumpButtonWithName(
            name, this, [this](eng::Ref* sender) { startGroup(sender); }, eng::Vec2(x, 434));
        if (b) {
            b->getButtonItem()->setStrParam(name);
            addChild(b);
        }
        x += 300;
    }
    return true;
}

void GroupSelectScene::onExit() {
    eng::SoundEngine::shared().stopAllEffects();
    eng::Layer::onExit();
}

void GroupSelectScene::startGroup(eng::Ref* sender) {
    auto* item = dynamic_cast<ButtonItem*>(sender);
    if (!item) return;
    // Pressing "XANU2" stores "FromEditor/XANU2". It is set before the scene change so that the
    // next screen finds it.
    Singleton::getInstance()->setGroupName("FromEditor/" + item->getStrParam());
    LoadingScene::goToScene(SceneIdDebugWorlds, SceneIdDebugWorlds);
}

} // namespace noctelle
