// The about screen: the game's name and the way back to the main menu.
#include "ui/AboutScene.h"

#include "content/GameConstants.h"
#include "core/JsonText.h"
#include "core/LoadingScene.h"
#include "engine/DriverHooks.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/SoundEngine.h"
#include "engine/Sprite.h"
#include "ui/Button.h"
#include "ui/MenuKit.h"

namespace noctelle {

using namespace menukit;

namespace {
const char* const kTitle = "LA NOCTELLE";
} // namespace

eng::Scene* LaNoctelleScene::scene() {
    eng::Scene* s = eng::Scene::create();
    // The scene is returned even when there is no layer to put in it.
    if (LaNoctelleScene* layer = create()) s->addChild(layer);
    return s;
}

LaNoctelleScene* LaNoctelleScene::create() {
    auto* layer = new LaNoctelleScene;
    layer->init();
    return eng::autoreleased(layer);
}

bool LaNoctelleScene::init() {
    setTouchEnabled(true);
    eng::Sprite* background = sprite("GFX/Common/bg_common.png");
    background->setPosition(568, 320);
    addChild(background, -1);
    addChild(label(kTitle, 50, eng::Vec2(568, 580)));
    if (Button* back = Button::buttonWithImage(
            "GFX/Common/bt_back", this, [this](eng::Ref* sender) { changeScene(sender); }, false,
            eng::Vec2(70, 572))) {
        // changeScene reads the destination back from this parameter, so it has to be set before
        // the button can be pressed.
        back->getButtonItem()->setIntParam(SceneIdMainMenu);
        addChild(back);
    }
    return true;
}

// The first id passed on is this screen's own, the second the destination. A sender that yields no
// item still leads to the main menu, so the player can't get stuck here.
void LaNoctelleScene::changeScene(eng::Ref* sender) {
    ButtonItem* item = senderItem(sender);
    LoadingScene::goToScene(SceneIdAbout, item ? item->getIntParam() : SceneIdMainMenu);
}

void LaNoctelleScene::onEnter() {
    eng::Layer::onEnter();
    // The provider captures nothing from the layer. It is registered under className(), and onExit
    // must use the same key to remove it.
    eng::DriverHooks::instance().registerStateProvider(
        className(), [] { return JsonObject().str("Title", "LA NOCTELLE").done(); });
}

void LaNoctelleScene::onExit() {
    eng::DriverHooks::instance().unregisterStateProvider(className());
    // Effects still playing are cut here, before the base class finishes the exit.
    eng::SoundEngine::shared().stopAllEffects();
    eng::Layer::onExit();
}

} // namespace noctelle
