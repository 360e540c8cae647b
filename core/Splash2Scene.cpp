#include "core/Splash2Scene.h"

#include <algorithm>

#include "content/GameConstants.h"
#include "content/WorldReader.h"
#include "content/WorldTable.h"
#include "core/LoadingScene.h"
#include "core/Singleton.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/PicturePreload.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "engine/TextureCache.h"
#include "platform/AnalyticsInterface.h"

namespace noctelle {

namespace {
const eng::Vec2 kCentre(568, 320);
}

eng::Scene* Splash2Scene::scene() {
    eng::Scene* s = eng::Scene::create();
    if (Splash2Scene* layer = create()) s->addChild(layer);
    return s;
}

Splash2Scene* Splash2Scene::create() {
    auto* l = new Splash2Scene;
    l->init();
    return eng::autoreleased(l);
}

bool Splash2Scene::init() {
    // Touches are taken (and ignored) so that nothing under the splash reacts.
    setTouchEnabled(true);
    initDatasDone_ = eng::SettingsStore::instance().getBool("InitDatasDone");
    // Everything the timeline will show is decoded now, on every core, and the catalogue read:
    // building the boot scene is its one long step, and its frames only swap pictures.
    eng::preloadPictures(splashPictures());
    for (const std::string& p : splashPictures())
        if (eng::Texture* t =
                eng::TextureCache::instance().textureForKey(eng::FileUtils::instance().fullPath(p)))
            pictures_.push_back(t);
    initGameDatas();
    showSplash1();
    return true;
}

std::vector<std::string> Splash2Scene::splashPictures() {
    return {"Default-568h@2x.png", "GFX/SP2/SP2.png", "GFX/SP2/SP3.png",
            Singleton::getInstance()->getLocaAsset("GFX/SP2/SP3_title_%s.png")};
}

eng::Sprite* Splash2Scene::replaceSprite(const std::string& file) {
    if (currentSprite_) {
        // Each step is shown once: its picture goes with it rather than waiting, with those of
        // the later steps, for the main menu's pictures to be decoded beside it.
        eng::Ptr<eng::Texture> shown = currentSprite_->getTexture();
        removeChild(currentSprite_.get(), true);
        currentSprite_ = nullptr;
        pictures_.erase(std::remove(pictures_.begin(), pictures_.end(), shown), pictures_.end());
        eng::TextureCache::instance().removeTexture(shown.get());
    }
    currentSprite_ = eng::Sprite::create(file);
    // A missing picture leaves the step without one; the timeline goes on.
    if (currentSprite_) {
        currentSprite_->setPosition(kCentre);
        addChild(currentSprite_.get());
    }
    return currentSprite_.get();
}

void Splash2Scene::showSplash1() {
    // The launch picture is stored in portrait.
    if (eng::Sprite* s = replaceSprite("Default-568h@2x.png")) s->setRotation(-90);
    scheduleOnce(
        "showSplash2", [this](float) { showSplash2(); }, kSplash1Time);
}

void Splash2Scene::showSplash2() {
    replaceSprite("GFX/SP2/SP2.png");
    scheduleOnce(
        "showSplash3", [this](float) { showSplash3(); }, kSplash2Time);
}

void Splash2Scene::showSplash3() {
    replaceSprite("GFX/SP2/SP3.png");
    if (eng::Sprite* title =
            eng::Sprite::create(Singleton::getInstance()->getLocaAsset("GFX/SP2/SP3_title_%s.png"))) {
        title->setPosition(kCentre);
        addChild(title, 1);
    }
    scheduleOnce(
        "nextScene", [this](float) { nextScene(); }, kSplash3Time);
}

void Splash2Scene::initGameDatas() {
    loadGameDatas(!initDatasDone_);
    AnalyticsInterface::SharedAnalytics()->callMediaURL();
}

void Splash2Scene::loadGameDatas(bool firstRun) {
    WorldTable* table = WorldTable::sharedWorldTable();
    table->emptyWorldTable();
    if (noctelle::readWorldsListXML()) {
        for (int i = 0; i < table->getWorldsCount(); ++i)
            noctelle::readWorldsXML(table->getWorldAtIndex(i)->getWorldXMLName());
    }
    Singleton* state = Singleton::getInstance();
    state->setInitDatasDone(true);
    if (firstRun)
        state->initGameDatas();
    else
        state->initNewWorlds(); // worlds that a content update added since the first run
}

bool Splash2Scene::readWorldsListXML() {
    return noctelle::readWorldsListXML();
}
bool Splash2Scene::readWorldsXML(const std::string& worldFile) {
    return noctelle::readWorldsXML(worldFile);
}

void Splash2Scene::nextScene() {
    Singleton* state = Singleton::getInstance();
    eng::Scene* next = nullptr;
    // The next screen is built the way the loading scene builds one, its pictures decoded ahead
    // on every core when it was built before.
    if (eng::SettingsStore::instance().getBool("FirstBootDone")) {
        next = LoadingScene::buildScreen(SceneIdMainMenu);
    } else {
        state->setCurrentTutoId(1);
        state->setLevelXML("M00_01.xml");
        state->setDebugMode(false);
        // Straight to the level in tutorial play, through the same screen table as every change.
        next = LoadingScene::buildScreen(SceneIdTutorial);
    }
    if (next) eng::Director::instance().replaceScene(next);
}

} // namespace noctelle
