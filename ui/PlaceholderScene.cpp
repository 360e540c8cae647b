/*
 * Builds a titled column of jump buttons for one scene id and turns each press, or the back key,
 * into a scene change. linksFor picks the buttons, init stores each target in its button's
 * IntParam, and the press callback passes that number to goTo. For some targets goTo adjusts the
 * Singleton or stops the music before it asks LoadingScene to switch.
 */
#include "ui/PlaceholderScene.h"

#include "core/JsonText.h"
#include "core/LoadingScene.h"
#include "core/Singleton.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/SoundEngine.h"
#include "engine/sdl/DriverHooks.h"
#include "ui/ButtonItem.h"
#include "ui/JumpButton.h"

namespace noctelle {

namespace {

constexpr int kMainMenuId = 1;

struct Link {
    const char* text;
    int target;
};

std::vector<Link> linksFor(int sceneId) {
    if (sceneId == kMainMenuId)
        return {{"Play", 4}, {"Tutorial", 13}, {"Friends", 10}, {"About", 11}, {"Options", 12}};
    return {{"Main menu", kMainMenuId}};
}

} // namespace

eng::Scene* PlaceholderScene::scene(const std::string& screenName, int sceneId) {
    eng::Scene* s = eng::Scene::create();
    if (PlaceholderScene* layer = create(screenName, sceneId)) s->addChild(layer);
    return s;
}

PlaceholderScene* PlaceholderScene::create(const std::string& screenName, int sceneId) {
    auto* l = new PlaceholderScene;
    l->init(screenName, sceneId);
    return eng::autoreleased(l);
}

bool PlaceholderScene::init(const std::string& screenName, int sceneId) {
    screenName_ = screenName;
    sceneId_ = sceneId;
    setKeypadEnabled(true);

    eng::Label* title = eng::Label::create(screenName, "BradBunR.ttf", 50);
    title->setPosition(568, 560);
    addChild(title);

    std::vector<Link> links = linksFor(sceneId);
    // The buttons go down in steps of 80: the main menu's five sit at 440, 360, 280, 200 and 120.
    float y = 440;
    for (const Link& link : links) {
        JumpButton* b = JumpButton::jumpButtonWithName(
            link.text, this, [this](eng::Ref* sender) {
                if (auto* item = dynamic_cast<ButtonItem*>(sender)) goTo(item->getIntParam());
            },
            eng::Vec2(568, y));
        // A button that cannot be made leaves no gap, since y and targets_ move on only for
        // buttons that were added.
        if (!b) continue;
        b->getButtonItem()->setIntParam(link.target);
        addChild(b);
        b->start();
        targets_.push_back(link.target);
        y -= 80;
    }
    return true;
}

void PlaceholderScene::goTo(int target) {
    Singleton* state = Singleton::getInstance();
    if (target == 13) {
        // As the main menu's tutorial button: the first tutorial level from its first step.
        state->setCurrentTutoId(1);
        state->setLevelXML("M00_01.xml");
        state->setDebugMode(false);
    }
    if (target == 4) state->setDebugMode(false);
    if (target == 4 || target == 13) eng::SoundEngine::shared().stopBackgroundMusic();
    LoadingScene::goToScene(sceneId_, target);
}

void PlaceholderScene::keyBackClicked() {
    if (sceneId_ != kMainMenuId) goTo(kMainMenuId);
}

void PlaceholderScene::onEnter() {
    eng::Layer::onEnter();
    // Built once and copied into the callback, so the provider holds no pointer to the layer. That
    // works because the name and the id do not change after init.
    std::string json = "{\"screen\":" + jsonQuote(screenName_) + ",\"sceneId\":" + std::to_string(sceneId_) + "}";
    eng::DriverHooks::instance().registerStateProvider(className(), [json] { return json; });
}

void PlaceholderScene::onExit() {
    eng::DriverHooks::instance().unregisterStateProvider(className());
    eng::Layer::onExit();
}

} // namespace noctelle
