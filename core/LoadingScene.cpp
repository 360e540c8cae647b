#include "core/LoadingScene.h"

#include "content/GameConstants.h"
#include "content/LevelPictures.h"
#include "core/Singleton.h"
#include "engine/AnimationCache.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/PicturePreload.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace noctelle {

eng::Scene* LoadingScene::scene() {
    eng::Scene* s = eng::Scene::create();
    if (LoadingScene* layer = create()) s->addChild(layer);
    return s;
}

LoadingScene* LoadingScene::create() {
    auto* l = new LoadingScene;
    l->init();
    return eng::autoreleased(l);
}

bool LoadingScene::init() {
    if (eng::Sprite* black = eng::Sprite::create("GFX/Common/white_pixel.png")) {
        black->setPosition(568, 320);
        black->setScaleX(1136);
        black->setScaleY(640);
        black->setColor(eng::Color3B(0, 0, 0));
        addChild(black, -5);
    }
    eng::Label* text =
        eng::Label::create(Singleton::getInstance()->gLocalizedString("loadingTxt"), kFont, 50);
    text->setColor(eng::Color3B(255, 255, 255));
    text->setPosition(568, 320);
    addChild(text);
    schedule(
        "runNextScene", [this](float dt) { runNextScene(dt); }, kTickInterval);
    return true;
}

void LoadingScene::runNextScene(float) {
    unschedule("runNextScene");
    // The screen we came from is gone by now: what it alone showed can leave memory before the
    // next screen loads its own pictures. Its animations go first, since they hold their frames
    // (and the frames their sheets' pictures); the next screen registers its own again.
    eng::AnimationCache::instance().removeUnusedAnimations();
    eng::SpriteFrameCache::instance().removeUnusedSpriteFrames();
    eng::TextureCache::instance().removeUnusedTextures();
    eng::Scene* next = buildScreen(Singleton::getInstance()->getNextSceneId());
    if (next) eng::Director::instance().replaceScene(next);
}

namespace {
LoadingScene::ScreenTable gScreenTable = nullptr;
} // namespace

eng::Scene* LoadingScene::buildScreen(int id) {
    // The screen's pictures are decoded on every core first (what it loaded last time, and for a
    // level what its files name); the screen is then built here, finding them ready.
    Singleton* state = Singleton::getInstance();
    const bool level = id == SceneIdLevel || id == SceneIdTutorial;
    const std::string kind = std::to_string(id);
    const std::string key = level ? kind + ":" + state->getLevelXML() : kind;
    return eng::ScreenPictures::instance().build(
        key, kind, level ? levelPictures(state->getLevelXML()) : std::vector<std::string>(),
        [id] { return screenForSceneId(id); });
}

void LoadingScene::setScreenTable(ScreenTable table) {
    gScreenTable = table;
}

eng::Scene* LoadingScene::screenForSceneId(int id) {
    return gScreenTable ? gScreenTable(id) : nullptr;
}

void LoadingScene::goToScene(int from, int to) {
    Singleton::getInstance()->updateScenes(from, to);
    eng::Director::instance().replaceScene(scene());
}

} // namespace noctelle
