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
    // On its first frame on stage it starts decoding the next screen's pictures.
    scheduleOnce(
        "startDecoding", [this](float) { startDecoding(); }, 0.f);
    schedule(
        "runNextScene", [this](float dt) { runNextScene(dt); }, kTickInterval);
    return true;
}

namespace {

LoadingScene::ScreenTable gScreenTable = nullptr;

void purgeUnused() {
    // The screen we came from is gone by now: what it alone showed can leave memory before the
    // next screen loads its own pictures. Its animations go first, since they hold their frames
    // (and the frames their sheets' pictures); the next screen registers its own again. What it
    // had decoded in the background for later goes too.
    eng::dropPrefetched();
    eng::AnimationCache::instance().removeUnusedAnimations();
    eng::SpriteFrameCache::instance().removeUnusedSpriteFrames();
    eng::TextureCache::instance().removeUnusedTextures();
}

} // namespace

namespace {

bool isLevel(int id) {
    return id == SceneIdLevel || id == SceneIdTutorial;
}

// A level's key names its file: each level remembers its own pictures.
std::string keyOf(int id) {
    const std::string kind = std::to_string(id);
    return isLevel(id) ? kind + ":" + Singleton::getInstance()->getLevelXML() : kind;
}

} // namespace

LoadingScene::ScreenKey LoadingScene::screenKey(int id) {
    ScreenKey k;
    k.id = id;
    k.kind = std::to_string(id);
    k.key = keyOf(id);
    if (isLevel(id)) k.expected = levelPictures(Singleton::getInstance()->getLevelXML());
    return k;
}

void LoadingScene::startDecoding() {
    // The scene we came from has left the stage: its pictures go, and the next screen's are
    // decoded on every core while the tick runs.
    purgeUnused();
    next_ = screenKey(Singleton::getInstance()->getNextSceneId());
    eng::ScreenPictures::instance().start(next_.key, next_.kind, next_.expected);
    decoding_ = true;
}

void LoadingScene::runNextScene(float) {
    unschedule("runNextScene");
    unschedule("startDecoding");
    purgeUnused();
    const int id = Singleton::getInstance()->getNextSceneId();
    eng::Scene* next = nullptr;
    // What was decoded since the first frame serves only the screen it was started for: the
    // level to open may have changed meanwhile.
    if (decoding_ && next_.id == id && next_.key == keyOf(id)) {
        // The pictures decoded during the tick go into the texture cache, then the screen is
        // built here, finding them ready.
        next = eng::ScreenPictures::instance().build(next_.key, next_.kind, next_.expected,
                                                     [id] { return screenForSceneId(id); });
    } else {
        next = buildScreen(id);
    }
    decoding_ = false;
    if (next) eng::Director::instance().replaceScene(next);
}

eng::Scene* LoadingScene::buildScreen(int id) {
    // The screen's pictures are decoded on every core first (what it loaded last time, and for a
    // level what its files name); the screen is then built here, finding them ready.
    ScreenKey k = screenKey(id);
    return eng::ScreenPictures::instance().build(k.key, k.kind, k.expected,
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
