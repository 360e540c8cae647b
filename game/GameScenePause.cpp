// The level scene's pause overlay (its nodes, shown by the pause button or the back key), its
// ways out (resume, restart keeping the throwers' settings, back to the level list), the scene
// change every way out uses, and the owl's lose sequence: a long animation, or the owl bursting
// into physical pieces.
#include <cstdio>
#include <memory>
#include <string>

#include "content/ContentPaths.h"
#include "content/GB2ShapeCache.h"
#include "content/WorldObject.h"
#include "content/WorldTable.h"
#include "core/LoadingScene.h"
#include "core/Singleton.h"
#include "core/TextFormat.h"
#include "engine/Actions.h"
#include "engine/Animation.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/PicturePreload.h"
#include "engine/Random.h"
#include "engine/SoundEngine.h"
#include "engine/SpriteFrameCache.h"
#include "game/GameElement.h"
#include "game/GameScene.h"
#include "game/LevelNodes.h"
#include "platform/AnalyticsInterface.h"
#include "ui/ButtonItem.h"

namespace noctelle {

namespace {

// Pieces of the five burst variants.
constexpr int kPieceCounts[5] = {9, 8, 8, 8, 49};

// "World<id>_Level=<number>;LEVEL=<file>" of the level being played.
std::string pauseEventParams() {
    Singleton* state = Singleton::getInstance();
    int worldId = 0, levelNumber = 0;
    if (WorldObject* world = WorldTable::sharedWorldTable()->getWorldWithXMLName(state->getWorldXML())) {
        worldId = world->getWorldID();
        levelNumber = world->getIndexOfLevel(state->getLevelXML()) + 1;
    }
    return AnalyticsInterface::addParam(formatInts("World%i_Level=%i", {worldId, levelNumber}), "LEVEL",
                                        state->getLevelXML());
}

// Where an element stands, in element-layer pixels: its body when it has one.
eng::Vec2 elementPixels(const GameElement* e) {
    if (const b2Body* b = e->getBody())
        return eng::Vec2(b->GetPosition().x * kPixelsPerMeter, b->GetPosition().y * kPixelsPerMeter);
    return e->getPosition();
}

// The scene id a button carries; a sender that is no game button leads to `fallback`.
int sceneIdOf(eng::Ref* sender, int fallback) {
    if (auto* item = dynamic_cast<ButtonItem*>(sender)) return item->getIntParam();
    return fallback;
}

// The overlay's frame and its buttons' picture bases.
constexpr const char* kPauseFramePicture = "GFX/InGame/ct_overlay_pause.png";
constexpr const char* kRestartButton = "GFX/Common/bt_reload";
constexpr const char* kLevelsButton = "GFX/Common/bt_lvl";
constexpr const char* kResumeButton = "GFX/Common/bt_play";

} // namespace

// ---- pause ------------------------------------------------------------------------------------

void GameScene::createPauseOverlay() {
    // A level is seldom paused: the root waits off screen, its nodes are made at the first show.
    PauseOverlay = levelSprite(kBlankPicture);
    PauseOverlay->setPosition(kOffScreen);
    addChild(PauseOverlay, 10);
}

std::vector<std::string> GameScene::pauseOverlayPictures() {
    // The same files the buttons take (ButtonItem::buttonItemWithImage): up and pressed.
    eng::FileUtils& files = eng::FileUtils::instance();
    std::vector<std::string> out;
    if (files.exists(kPauseFramePicture)) out.push_back(kPauseFramePicture);
    for (const char* base : {kRestartButton, kLevelsButton, kResumeButton})
        for (const char* end : {"_up.png", "_dw.png"})
            if (files.exists(base + std::string(end))) out.push_back(base + std::string(end));
    return out;
}

void GameScene::buildPauseOverlay() {
    if (PauseOverlayBuilt || !PauseOverlay) return;
    PauseOverlayBuilt = true;
    Singleton* state = Singleton::getInstance();
    const bool tutorial = isTutorialPlay();
    const bool debug = state->getDebugMode();

    PauseDimmer = levelSprite(kWhitePixel);
    PauseDimmer->setPosition(eng::Vec2(568.f, 320.f));
    PauseDimmer->setScaleX(1136.f);
    PauseDimmer->setScaleY(640.f);
    PauseDimmer->setColor(eng::Color3B(0, 0, 0));
    PauseDimmer->setOpacity(89);
    PauseOverlay->addChild(PauseDimmer);

    PauseFrame = levelSprite(kPauseFramePicture);
    PauseFrame->setPosition(eng::Vec2(568.f, 320.f));
    PauseOverlay->addChild(PauseFrame);

    // Small enough to stay inside the frame's gold border in both languages.
    PauseTitle = eng::Label::create(state->gLocalizedString("pauseOvTitle"), kFont, 160.f);
    PauseTitle->setPosition(eng::Vec2(568.f, 450.f));
    PauseOverlay->addChild(PauseTitle);

    if (!debug) {
        std::string line;
        if (tutorial) {
            line = state->gLocalizedString("pauseOvLevelTuto");
        } else {
            int worldId = 0, levelNumber = 0;
            if (WorldObject* world =
                    WorldTable::sharedWorldTable()->getWorldWithXMLName(state->getWorldXML())) {
                worldId = world->getWorldID();
                levelNumber = world->getIndexOfLevel(state->getLevelXML()) + 1;
            }
            line = formatInts(state->gLocalizedString("levelIndexFormat"), {worldId, levelNumber});
        }
        PauseLevelLine = eng::Label::create(line, kFont, 66.f);
        PauseLevelLine->setPosition(eng::Vec2(568.f, 320.f));
        PauseOverlay->addChild(PauseLevelLine);
    }

    // Each button carries the scene id it leads to.
    RestartButton = levelButton(
        PauseOverlay, kRestartButton, this, [this](eng::Ref* s) { restartLevel(s); }, eng::Vec2(568.f, 180.f),
        0, playSceneId());
    LevelsButton = levelButton(
        PauseOverlay, kLevelsButton, this, [this](eng::Ref* s) { exitLevel(s); }, eng::Vec2(384.f, 180.f), 0,
        debug ? SceneIdDebugLevels : (tutorial ? SceneIdMainMenu : SceneIdLevelSelector));
    ResumeButton = levelButton(
        PauseOverlay, kResumeButton, this, [this](eng::Ref* s) { hidePauseOverlay(s); },
        eng::Vec2(752.f, 180.f));
}

void GameScene::keyBackClicked() {
    if (PauseShown)
        hidePauseOverlay();
    else
        showPauseOverlay();
}

void GameScene::showPauseOverlay(eng::Ref*) {
    // An aim (or any gesture) in progress is called off: the finger lifted behind the overlay
    // must not throw an apple that would fly on resume.
    if (TouchActive) touchCancelled(nullptr);
    // The last pest may have gone in the frame just played; the next frame, which would find the
    // win and keep it, waits behind the overlay: find it and keep it now, before a kill can come.
    if (SimulationRunning && !LevelWon && !isTutorialPlay()) {
        checkNuisanceStatus();
        saveWinAtOnce();
    }
    PauseShown = true;
    buildPauseOverlay();
    if (PauseOverlay) PauseOverlay->setPosition(eng::Vec2(0.f, 0.f));
    for (eng::Node* n : {PauseButton.get(), SoundOnButton.get(), SoundOffButton.get()})
        if (n) n->setPosition(kOffScreen);

    eng::SoundEngine& sound = eng::SoundEngine::shared();
    sound.pauseAllEffects();
    sound.pauseBackgroundMusic();

    // Only what can be seen or still plays is held; the rest has nothing running.
    for (auto& e : Elements) {
        if (e->getGEIsActivated() || isElemOnScreen(elementPixels(e))) e->pauseSchedulerAndActions();
    }
    if (isTutorialPlay() && TutoLayer) TutoLayer->setPosition(kOffScreen);
    pauseSchedulerAndActions();
}

void GameScene::hidePauseOverlay(eng::Ref*) {
    if (PauseOverlay) PauseOverlay->setPosition(kOffScreen);
    // What was hidden before the pause stays hidden.
    if (!HudButtonsHidden) {
        if (PauseButton) PauseButton->setPosition(eng::Vec2(56.f, 590.f));
        if (SoundOnButton) SoundOnButton->setPosition(eng::Vec2(56.f, 480.f));
        if (SoundOffButton) SoundOffButton->setPosition(eng::Vec2(56.f, 480.f));
    }

    eng::SoundEngine& sound = eng::SoundEngine::shared();
    sound.resumeAllEffects();
    sound.resumeBackgroundMusic();
    for (auto& e : Elements) {
        if (e->getGEIsActivated() || isElemOnScreen(elementPixels(e))) e->resumeSchedulerAndActions();
    }

    PauseShown = false;
    if (isTutorialPlay()) {
        if (TutoLayer) TutoLayer->setPosition(eng::Vec2(0.f, 0.f));
    } else {
        AnalyticsInterface::SharedAnalytics()->logAnalyticEventWithParam("EXIT_PAUSE_CONTINUE",
                                                                         pauseEventParams());
    }
    resumeSchedulerAndActions();
}

// ---- ways out ---------------------------------------------------------------------------------

void GameScene::exitLevel(eng::Ref* sender) {
    if (!isTutorialPlay())
        AnalyticsInterface::SharedAnalytics()->logAnalyticEventWithParam("EXIT_PAUSE_LEVELS",
                                                                         pauseEventParams());
    changeScene(sender);
}

void GameScene::restartLevel(eng::Ref* sender) {
    saveAccessoriesDatas();
    if (isTutorialPlay()) {
        // The tutorial always starts over from its first level.
        Singleton::getInstance()->setCurrentTutoId(1);
        Singleton::getInstance()->setLevelXML("M00_01.xml");
    } else {
        AnalyticsInterface::SharedAnalytics()->logAnalyticEventWithParam("EXIT_PAUSE_RESTART",
                                                                         pauseEventParams());
    }
    changeScene(sender);
}

void GameScene::changeScene(eng::Ref* sender) {
    Singleton* state = Singleton::getInstance();
    // The last pest is gone but the end has not begun (debris still settling): leaving through
    // the pause keeps the win, its score and the next level's unlock.
    if (LevelWon && !isTutorialPlay()) saveOutcomeOnce();
    const int previous = playSceneId();
    const int next = sceneIdOf(sender, previous);
    if (next == SceneIdLevel) {
        // A replay in normal play puts the throwers back as the player left them.
        state->setIGInitAccessoriesDatas(true);
    } else {
        state->setIGInitAccessoriesDatas(false);
        state->cleanAccessoriesDatas();
    }
    state->updateScenes(previous, next);
    eng::SoundEngine::shared().stopBackgroundMusic();
    eng::Director::instance().replaceScene(LoadingScene::scene());
}

// ---- lose sequence ----------------------------------------------------------------------------

void GameScene::prefetchLoseSequence() {
    // The pictures of the drawn lose variant, decoded in the background while the owl plays its
    // lose animation: the burst (or the long animation) then finds them decoded.
    std::vector<std::string> pictures;
    if (LoseVariantKind == 0) {
        pictures.push_back(eng::SpriteFrameCache::textureOfSheet(
            formatInts("GFX/InGame/Animes_noctellage/noctellage%i.plist", {LoseVariantIndex == 0 ? 8 : 10})));
    } else {
        const int variant = (LoseVariantIndex >= 0 && LoseVariantIndex < 5) ? LoseVariantIndex : 0;
        for (int k = 1; k <= kPieceCounts[variant]; ++k)
            pictures.push_back(formatInts("GFX/InGame/Noctellage/noctellage%i_%04d.png", {variant + 1, k}));
        // The pieces' shapes are read one file a frame meanwhile (the shape cache is the main
        // thread's), so that the burst only makes the bodies.
        auto next = std::make_shared<int>(1);
        schedule("readLoseShapes", [this, variant, next](float) {
            if (*next > kPieceCounts[variant]) {
                unschedule("readLoseShapes");
                return;
            }
            readPieceShapes(formatInts("noctellage%i_%04d", {variant + 1, (*next)++}));
        });
    }
    eng::prefetchPictures(pictures);
}

void GameScene::readPieceShapes(const std::string& piece) {
    const std::string path = eng::FileUtils::instance().fullPath("GFX/InGame/Noctellage/" + piece + ".plist");
    GB2ShapeCache* shapes = GB2ShapeCache::sharedGB2ShapeCache();
    if (!shapes->hasFile(path)) shapes->addShapesWithFile(path);
}

void GameScene::createNoctellageELements() {
    GameElement* player = owl();
    if (!player) return;
    eng::SoundEngine& sound = eng::SoundEngine::shared();

    if (LoseVariantKind == 0) {
        // The long lose animation, played on the owl and left on its last frame.
        const int sheet = LoseVariantIndex == 0 ? 8 : 10;
        const int frameCount = LoseVariantIndex == 0 ? 30 : 35;
        eng::SpriteFrameCache& cache = eng::SpriteFrameCache::instance();
        cache.addSpriteFramesWithFile(formatInts("GFX/InGame/Animes_noctellage/noctellage%i.plist", {sheet}));
        std::vector<eng::SpriteFrame*> frames;
        for (int k = 1; k <= frameCount; ++k) {
            if (eng::SpriteFrame* f =
                    cache.spriteFrameByName(formatInts("noctellage%i.%04d.png", {sheet, k})))
                frames.push_back(f);
        }
        if (!frames.empty()) {
            eng::Animation* anim = eng::Animation::createWithSpriteFrames(frames, 0.083f);
            anim->setRestoreOriginalFrame(false);
            player->runAction(eng::Animate::create(anim));
        }
        sound.playEffect(formatInts("SFX/InGame/lose_exploanim%i.m4a", {LoseVariantIndex + 1}), false);
        return;
    }

    if (!PhysicsWorld) return;
    const int variant = (LoseVariantIndex >= 0 && LoseVariantIndex < 5) ? LoseVariantIndex : 0;
    const b2Vec2 origin = player->getBody() ? player->getBody()->GetPosition()
                                            : b2Vec2(player->getPosition().x / kPixelsPerMeter,
                                                     player->getPosition().y / kPixelsPerMeter);
    for (int k = 1; k <= kPieceCounts[variant]; ++k) {
        const std::string name = formatInts("noctellage%i_%04d", {variant + 1, k});
        GameElement* piece = GameElement::createWithImage(
            eng::FileUtils::instance().fullPath("GFX/InGame/Noctellage/" + name + ".png"));
        ElementLayer->addChild(piece, 10);
        NoctellagePieces.emplace_back(piece);
        piece->setGEPlistName(name);
        initNoctellageElementPhysics(piece);
        if (b2Body* body = piece->getBody()) body->SetTransform(origin, 0.f);
    }
    makeVisible(player, false);
    scheduleOnce(
        "startNoctellage", [this](float) { startNoctellage(); }, 0.1f);
}

void GameScene::initNoctellageElementPhysics(GameElement* piece) {
    if (!piece || !PhysicsWorld) return;
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position.Set(piece->getPosition().x / kPixelsPerMeter, piece->getPosition().y / kPixelsPerMeter);
    def.angle = 0.f;
    def.allowSleep = true;
    def.awake = true;
    def.fixedRotation = false;
    def.bullet = false;
    def.enabled = true;
    def.gravityScale = 1.f;
    def.userData.pointer = reinterpret_cast<uintptr_t>(piece);
    b2Body* body = PhysicsWorld->CreateBody(&def);
    piece->setPhysicsBody(body);

    const std::string name = piece->getGEPlistName();
    GB2ShapeCache* shapes = GB2ShapeCache::sharedGB2ShapeCache();
    readPieceShapes(name);
    shapes->addFixturesToBody(body, name);
    piece->setAnchorPoint(shapes->anchorPointForShape(name));
    body->SetTransform(body->GetPosition(), piece->getGEInitAngle());
    piece->setInititalTexture();
}

void GameScene::startNoctellage() {
    eng::SoundEngine::shared().playEffect(
        formatInts("SFX/InGame/lose_explosion%i.m4a", {LoseVariantIndex + 1}), false);
    for (auto& piece : NoctellagePieces) {
        b2Body* body = piece->getBody();
        if (!body) continue;
        body->SetType(b2_dynamicBody);
        const uint32_t r1 = eng::random32();
        const uint32_t r2 = eng::random32();
        int x = static_cast<int>(r1 % 41) - 20;
        if (x == 0) x = 1;
        int y = static_cast<int>(r2 % 20);
        if (y == 0) y = 1;
        body->ApplyLinearImpulse(b2Vec2(x / 10.f, y / 10.f), body->GetWorldCenter(), true);
    }
}

} // namespace noctelle
