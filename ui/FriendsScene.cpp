// The friends screen: its title, the web button and the way back to the main menu.
#include "ui/FriendsScene.h"

#include "content/GameConstants.h"
#include "core/JsonText.h"
#include "core/LoadingScene.h"
#include "engine/DriverHooks.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/SoundEngine.h"
#include "engine/Sprite.h"
#include "platform/ShareInterface.h"
#include "ui/Button.h"
#include "ui/MenuKit.h"

namespace noctelle {

using namespace menukit;

namespace {} // namespace

eng::Scene* FriendsScene::scene() {
    eng::Scene* s = eng::Scene::create();
    if (FriendsScene* layer = create()) s->addChild(layer);
    return s;
}

// The result of init is not looked at, which holds only as long as init has no failing path: it
// returns true in every case, even when a button could not be made.
FriendsScene* FriendsScene::create() {
    auto* layer = new FriendsScene;
    layer->init();
    return eng::autoreleased(layer);
}

bool FriendsScene::init() {
    setTouchEnabled(true);
    // Turned on for keyBackClicked, the device's back key route to the main menu.
    setKeypadEnabled(true);
    eng::Sprite* background = sprite("GFX/Common/bg_common.png");
    background->setPosition(568, 320);
    // The order of -1 puts the picture behind the title and buttons, which are added without one.
    addChild(background, -1);
    addChild(label(text("friendsTitle"), 50, eng::Vec2(568, 580)));
    // If the button cannot be made the screen goes without it; the back key still leads out.
    if (Button* back = Button::buttonWithImage(
            "GFX/Common/bt_back", this, [this](eng::Ref* sender) { changeScene(sender); }, false,
            eng::Vec2(70, 572))) {
        back->getButtonItem()->setIntParam(SceneIdMainMenu);
        addChild(back);
    }
    // This callback ignores its sender, so the item needs no parameter.
    if (Button* web = Button::buttonWithImage(
            "GFX/Amis/bt_web", this, [this](eng::Ref*) { openWeb(); }, false, eng::Vec2(568, 282)))
        addChild(web);
    return true;
}

void FriendsScene::openWeb() {
    // The address comes from the localized texts, so it can differ by language.
    ShareInterface::sharedShare()->openURL(text("friendsWebURL"));
}

void FriendsScene::changeScene(eng::Ref* sender) {
    ButtonItem* item = senderItem(sender);
    LoadingScene::goToScene(SceneIdFriends, item ? item->getIntParam() : SceneIdMainMenu);
}

// There is no sender to read a destination from here, so the main menu is named directly.
void FriendsScene::keyBackClicked() {
    LoadingScene::goToScene(SceneIdFriends, SceneIdMainMenu);
}

void FriendsScene::onEnter() {
    eng::Layer::onEnter();
    // The text is looked up each time the provider runs, not once at registration.
    eng::DriverHooks::instance().registerStateProvider(
        className(), [] { return JsonObject().str("friendsWebURL", text("friendsWebURL")).done(); });
}

void FriendsScene::onExit() {
    eng::DriverHooks::instance().unregisterStateProvider(className());
    eng::SoundEngine::shared().stopAllEffects();
    eng::Layer::onExit();
}

} // namespace noctelle
