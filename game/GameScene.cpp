// The level scene's creation: members and scene graph, the shared animations, the HUD and its
// sound toggle, the owl's touch zone, the start of play, the level's sounds, and what is
// released when the scene leaves the stage. Also the level's view for the headless driver.
#include "game/GameScene.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "content/ElementData.h"
#include "content/WorldObject.h"
#include "content/WorldTable.h"
#include "core/JsonText.h"
#include "core/Singleton.h"
#include "core/TextFormat.h"
#include "engine/Animation.h"
#include "engine/AnimationCache.h"
#include "engine/Director.h"
#include "engine/DriverHooks.h"
#include "engine/Label.h"
#include "engine/PicturePreload.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "engine/SoundEngine.h"
#include "engine/SpriteFrameCache.h"
#include "game/GEContactListener.h"
#include "game/GameElement.h"
#include "game/LevelNodes.h"
#include "game/SimEffects.h"

namespace noctelle {

namespace {

// Registers an animation of frames `format` 1..count from a sheet, 0.04 s a frame, putting the
// sprite's earlier frame back at the end.
void registerSheetAnimation(const std::string& name, const std::string& sheet, const std::string& format,
                            int count) {
    // The sheet has to be in the frame cache before the loop looks its frames up by name.
    // Numbering starts at 1, so "POMME_ETINCELLE.%04d.png" is asked for as
    // "POMME_ETINCELLE.0001.png" first.
    eng::SpriteFrameCache::instance().addSpriteFramesWithFile(sheet);
    std::vector<eng::SpriteFrame*> frames;
    for (int i = 1; i <= count; ++i) {
        // A name the cache does not know is skipped, so a gap in a sheet shortens the animation
        // instead of putting a null frame in it.
        if (eng::SpriteFrame* f =
                eng::SpriteFrameCache::instance().spriteFrameByName(formatFrameName(format, i)))
            frames.push_back(f);
    }
    // At 0.04 s a frame, the 8-frame sparks last 0.32 s, the 19-frame explosion 0.76 s and the
    // 20-frame throw 0.8 s.
    eng::Animation* anim = eng::Animation::createWithSpriteFrames(frames, 0.04f);
    anim->setRestoreOriginalFrame(true);
    eng::AnimationCache::instance().addAnimation(anim, name);
}

// Shared by initDatasScene, which queues this sheet's picture for background decoding, and
// registerShootAnimation, which loads the sheet. Both must name the same sheet, or the picture
// decoded ahead is not the one the throw uses.
constexpr const char* kShootSheet = "GFX/InGame/Noctelle1_shoot.plist";

// The effects every level preloads, without the lose sound of the drawn variant.
std::vector<std::string> levelEffects() {
    // preloadSFX and unloadSFX both walk this list, so a path added here is loaded and unloaded
    // alike. It holds 4 + 3 + 4 = 11 paths.
    std::vector<std::string> files;
    for (int i = 1; i <= 4; ++i)
        files.push_back(formatInts("SFX/InGame/noc_snd_toc_%i.m4a", {i}));
    for (int i = 1; i <= 3; ++i)
        files.push_back(formatInts("SFX/InGame/noc_snd_launch_%i.m4a", {i}));
    files.push_back("SFX/InGame/noc_snd_noctelle_arm.m4a");
    files.push_back("SFX/InGame/sfx_renvoi_touch.m4a");
    files.push_back("SFX/InGame/sfx_renvoi_cran.m4a");
    files.push_back("SFX/InGame/sfx_ascenseur.m4a");
    return files;
}

} // namespace

// ---- creation ---------------------------------------------------------------------------------

GameScene::GameScene() = default;

GameScene::~GameScene() {
    // After onExit this finds empty lists and no world, and changes nothing. It matters for a
    // layer that is destroyed without having left the stage.
    releaseLevel();
}

void GameScene::releaseLevel() {
    // Bodies point at elements and go with the world: no element may reach for its body
    // afterwards, should something else still hold it.
    for (auto& e : Elements)
        e->setPhysicsBody(nullptr);
    for (auto& e : NoctellagePieces)
        e->setPhysicsBody(nullptr);
    Elements.clear();
    // These are plain pointers that own nothing. They are emptied together with Elements so that
    // none outlives the element it was taken from.
    ElementStates.clear();
    NuisanceIndexes.clear();
    NoctellagePieces.clear();
    ProjectileParticles.clear();
    ThrowPairs.clear();
    WaitingNuisances.clear();
    ScoreLabels.clear();
    // The world keeps a bare pointer to the listener, so it is detached first, then the world
    // goes, then the listener object. The test is needed because initDatasScene calls this before
    // a world exists.
    if (PhysicsWorld) PhysicsWorld->SetContactListener(nullptr);
    PhysicsWorld.reset();
    ContactListener.reset();
}

GameScene* GameScene::create() {
    auto* layer = new GameScene();
    // The constructor builds nothing; init does all the work. A refused layer gives up its
    // reference here, while a good one goes out autoreleased, so the caller keeps it by adding it
    // to a parent, as scene() does.
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    return eng::autoreleased(layer);
}

eng::Scene* GameScene::scene() {
    eng::Scene* s = eng::Scene::create();
    if (GameScene* layer = GameScene::create()) s->addChild(layer);
    return s;
}

bool GameScene::init() {
    Singleton* state = Singleton::getInstance();
    state->setNewLevelUnlocked(false);
    setTouchEnabled(true);
    setTouchPriority(0);
    setSwallowsTouches(false);
    setKeypadEnabled(true);

    // This comes first: it makes HudLayer, to which createInterface adds its nodes, and it calls
    // releaseLevel and resets the indexes, which would wipe a level already read.
    initDatasScene();
    createInterface();
    createPauseOverlay();
    createTutoDatas();

    const std::string level = state->getLevelXML();
    // A name shorter than 5 characters, the empty one included, is refused before anything is
    // read. init still returns true, but the level has no elements, play is not started and
    // TouchAllowed stays false.
    if (level.size() < 5) {
        state->showError("Invalid Level XML Name");
    } else {
        // Only the unlocked status moves on to started. A level with another status keeps it, so
        // playing it again does not overwrite what was reached before.
        if (state->getSavedLevelStatus(level) == LevelStatusUnlocked)
            state->saveLevelStatus(level, LevelStatusStarted);
        // The level must be read before play starts, because startGame returns at once while
        // PlayerIndex is still -1.
        readLevelXML();
        endShowElements();
    }

    // Kind is 0, 1 or 2. Kinds 1 and 2 both mean pieces and take an index from 0 to 4; kind 0 is
    // the animation and takes 0 or 1. The draw comes before preloadSFX, which loads the sound of
    // this variant, and both values must stay as drawn until unloadSFX names the same file again.
    LoseVariantKind = static_cast<int>(eng::random32() % 3);
    if (LoseVariantKind != 0)
        LoseVariantIndex = static_cast<int>(eng::random32() % 5);
    else
        LoseVariantIndex = static_cast<int>(eng::random32() % 2);

    preloadSFX();
    return true;
}

void GameScene::initDatasScene() {
    Singleton* state = Singleton::getInstance();
    state->setIGStarsCount(0);
    state->setIGBonusCaughtCount(0);
    state->setIGBonusCount(-1);
    state->setIGPointsCount(0);

    releaseLevel(); // no element, record or world yet

    PlayerIndex = -1;
    ProjectileIndex = -1;
    ShotsUsed = 0;
    SimulationRunning = false;
    TouchAllowed = false;
    TouchMode = TouchModeNone;
    TouchActive = false;
    AimingInProgress = false;
    PauseShown = false;
    PowerPercent = 0.f;
    LastTouch = kOffScreen;
    SelectedElementIndex = -1;
    AimDistance = 0.f;
    AimAngle = 0.f;
    Score = 0;
    ElapsedTime = 0.f;
    ReferenceTime = 120.f;

    // Scene graph.
    HudLayer = levelSprite(kBlankPicture);
    // The HUD and the world are separate children of the scene, so moving ElementLayer for the
    // camera leaves the HUD where it is. Order 5 draws the HUD above WorldRoot at 0.
    HudLayer->setPosition(eng::Vec2(0.f, 0.f));
    addChild(HudLayer, 5);
    WorldRoot = levelSprite(kBlankPicture);
    addChild(WorldRoot, 0);
    ElementLayer = levelSprite(kBlankPicture);
    WorldRoot->addChild(ElementLayer);

    // Nodes that show only at certain moments are made once here and parked at kOffScreen; play
    // then moves them into view instead of creating them.
    LastShotArrow = levelSprite("GFX/InGame/ct_jauge_tir_bg.png");
    LastShotArrow->setPosition(kOffScreen);
    // Anchored at the middle of its left edge, the arrow turns and stretches from its tail, so the
    // tail stays on the point it is placed at.
    LastShotArrow->setAnchorPoint(eng::Vec2(0.f, 0.5f));
    LastShotArrow->setOpacity(0);
    ElementLayer->addChild(LastShotArrow, 10);

    AimingArrow = levelSprite("GFX/InGame/ct_jauge_tir_bg.png");
    AimingArrow->setPosition(kOffScreen);
    AimingArrow->setAnchorPoint(eng::Vec2(0.f, 0.5f));
    ElementLayer->addChild(AimingArrow, 10);

    OffScreenMarker = levelSprite("GFX/InGame/ct_right_arrow_big.png");
    OffScreenMarker->setPosition(kOffScreen);
    OffScreenMarker->setRotation(-90.f);
    ElementLayer->addChild(OffScreenMarker, 20);

    PlayerTouchZone = levelSprite(kWhitePixel);
    // Enlarged 200 times and fully transparent, this sprite is an area to test touches against,
    // not something to see. createPlayerStuff moves it beside the owl.
    PlayerTouchZone->setScale(200.f);
    PlayerTouchZone->setOpacity(0);
    PlayerTouchZone->setPosition(kOffScreen);
    ElementLayer->addChild(PlayerTouchZone, 8);

    PlayerContainer = levelSprite(kBlankPicture);
    ElementLayer->addChild(PlayerContainer, 10);
    // The body at order 10 is drawn over the fixed foot, which has the default order. The throwing
    // foot is a child of the body and follows its moves and tilt; the fixed foot is a sibling and
    // stays put.
    PlayerBody = levelSprite("GFX/InGame/Noctelle1_PreShoot_CORPS.png");
    PlayerBody->setPosition(kOffScreen);
    PlayerContainer->addChild(PlayerBody, 10);
    PlayerFixedFoot = levelSprite("GFX/InGame/Noctelle1_PreShoot_Pied-fixe.png");
    PlayerFixedFoot->setPosition(kOffScreen);
    PlayerContainer->addChild(PlayerFixedFoot);
    PlayerThrowFoot = levelSprite("GFX/InGame/Noctelle1_PreShoot_PIED.png");
    PlayerThrowFoot->setPosition(kOffScreen);
    PlayerBody->addChild(PlayerThrowFoot);

    LastShotGauge = levelSprite("GFX/InGame/ct_jauge_tir_jauge.png");
    LastShotGauge->setPosition(kOffScreen);
    // A texture rectangle of zero width shows nothing, so the gauge starts empty. Widening the
    // rectangle uncovers the picture from the left without stretching it, which a change of scale
    // would do.
    LastShotGauge->setTextureRect(eng::Rect(0.f, 0.f, 0.f, 25.f));
    LastShotGauge->setAnchorPoint(eng::Vec2(0.f, 0.5f));
    // 102 of 255 is 40 percent, which sets the last shot's gauge apart from the live PowerGauge at
    // full opacity.
    LastShotGauge->setOpacity(102);
    ElementLayer->addChild(LastShotGauge, 10);

    PowerGauge = levelSprite("GFX/InGame/ct_jauge_tir_jauge.png");
    PowerGauge->setPosition(kOffScreen);
    PowerGauge->setTextureRect(eng::Rect(0.f, 0.f, 0.f, 25.f));
    PowerGauge->setAnchorPoint(eng::Vec2(0.f, 0.5f));
    ElementLayer->addChild(PowerGauge, 10);

    // Accessory panel: the angle dial and pointer, the power holder with its scale and bars.
    AccessoryPanel = levelSprite(kBlankPicture);
    // The dial, pointer and power holder are placed relative to this panel, so moving the panel
    // moves them together. Order 21 keeps it above the arrows and gauges at 10 and the marker at
    // 20.
    AccessoryPanel->setPosition(kOffScreen);
    ElementLayer->addChild(AccessoryPanel, 21);
    AngleDial = levelSprite("GFX/InGame/ct_jauge.png");
    AngleDial->setPosition(kOffScreen);
    AccessoryPanel->addChild(AngleDial);
    AnglePointer = levelSprite("GFX/InGame/ct_greendot.png");
    AnglePointer->setAnchorPoint(eng::Vec2(0.5f, 0.f));
    AnglePointer->setPosition(kOffScreen);
    AccessoryPanel->addChild(AnglePointer);
    PowerHolder = levelSprite(kBlankPicture);
    PowerHolder->setAnchorPoint(eng::Vec2(0.5f, 0.f));
    PowerHolder->setPosition(kOffScreen);
    AccessoryPanel->addChild(PowerHolder);
    PowerScale = levelSprite("GFX/InGame/ct_jauge_verticale.png");
    PowerScale->setAnchorPoint(eng::Vec2(0.5f, 0.f));
    PowerScale->setPosition(eng::Vec2(0.f, 10.f));
    PowerHolder->addChild(PowerScale);
    PowerStartBar = levelSprite(kWhitePixel);
    // With the anchor at the bottom centre, a larger vertical scale raises the bar from its base
    // at y = 10, where the scale picture also starts. Centred, the bar would grow downwards as
    // well. PowerLiveBar is set up the same way.
    PowerStartBar->setAnchorPoint(eng::Vec2(0.5f, 0.f));
    PowerStartBar->setPosition(eng::Vec2(0.f, 10.f));
    PowerStartBar->setScaleX(30.f);
    PowerStartBar->setScaleY(1.f);
    PowerStartBar->setOpacity(178);
    PowerHolder->addChild(PowerStartBar);
    PowerLiveBar = levelSprite(kWhitePixel);
    PowerLiveBar->setAnchorPoint(eng::Vec2(0.5f, 0.f));
    PowerLiveBar->setPosition(eng::Vec2(0.f, 10.f));
    PowerLiveBar->setScaleX(30.f);
    PowerLiveBar->setScaleY(1.f);
    PowerHolder->addChild(PowerLiveBar);

    // The owl's throw waits for the first throw (registerShootAnimation); what it and the pause
    // overlay show is decoded in the background once the level's first frames are drawn.
    FirstUsePictures = pauseOverlayPictures();
    // The picture's name can be queued without loading the sheet's frames. decodeFirstUsePictures
    // leaves out an empty name.
    FirstUsePictures.push_back(eng::SpriteFrameCache::textureOfSheet(kShootSheet));
    registerSheetAnimation("AppleSparkAnim", "GFX/InGame/POMME_ETINCELLE.plist", "POMME_ETINCELLE.%04d.png",
                           8);
    registerSheetAnimation("SnowBallSparkAnim", "GFX/InGame/BDN_etincelles.plist", "BDN_etincelles.%04d.png",
                           8);
    registerSheetAnimation("AppleExplosionAnim", "GFX/InGame/Pomme_explosion.plist",
                           "Pomme_explosion.%04d.png", 19);
}

void GameScene::registerShootAnimation() {
    // The flag belongs to this scene, so a new level registers the animation again under the same
    // name, while later throws in this level return here.
    if (ShootAnimationRegistered) return;
    ShootAnimationRegistered = true;
    // Its picture is taken from the background decoding, or decoded here when the throw comes
    // before it (a throw in the level's first frames).
    registerSheetAnimation("player_shooting", kShootSheet, "Noctelle1_shoot.%04d.png", 20);
}

void GameScene::decodeFirstUsePictures() {
    std::vector<std::string> names;
    for (const std::string& n : FirstUsePictures)
        if (!n.empty()) names.push_back(n);
    // The names were copied above. Emptying the list also keeps onEnter from scheduling the
    // decoding again if the scene comes back on stage.
    FirstUsePictures.clear();
    // What is in the texture cache already (a throw or a pause came first) is left out.
    eng::prefetchPictures(names);
}

// ---- HUD --------------------------------------------------------------------------------------

void GameScene::createInterface() {
    HudBackground = levelSprite("GFX/InGame/ct_gui_bg.png");
    HudBackground->setAnchorPoint(eng::Vec2(0.f, 0.5f));
    HudBackground->setPosition(eng::Vec2(0.f, 320.f));
    HudLayer->addChild(HudBackground);

    PauseButton = levelButton(
        HudLayer, "GFX/Common/bt_pause", this, [this](eng::Ref* s) { showPauseOverlay(s); },
        eng::Vec2(56.f, 590.f));
    // The two sound buttons share one spot, and enableSound and disableSound show one while hiding
    // the other. A button stands for what a press will do: SoundOnButton is the one visible while
    // the sound is off.
    SoundOnButton = levelButton(
        HudLayer, "GFX/InGame/bt_son_on", this, [this](eng::Ref* s) { enableSound(s); },
        eng::Vec2(56.f, 480.f));
    SoundOffButton = levelButton(
        HudLayer, "GFX/InGame/bt_son_off", this, [this](eng::Ref* s) { disableSound(s); },
        eng::Vec2(56.f, 480.f));

    TimesSign = eng::Label::create("X", kFont, 48.f);
    TimesSign->setPosition(eng::Vec2(56.f, 165.f));
    HudLayer->addChild(TimesSign);
    // Empty until startGame fills it through updateProjectileCountLabel, so no count shows while
    // the tutorial holds the first apple back.
    ProjectileCountLabel = eng::Label::create("", kFont, 110.f);
    ProjectileCountLabel->setPosition(eng::Vec2(56.f, 92.f));
    HudLayer->addChild(ProjectileCountLabel);

    // This has to follow the creation of both buttons: the calls set which one is visible and skip
    // a button that does not exist yet.
    if (eng::SettingsStore::instance().getBool("soundIsDisabled"))
        disableSound();
    else
        enableSound();
    if (isTutorialPlay()) TimesSign->setVisible(false);
}

void GameScene::updateProjectileCountLabel() {
    // With 3 apples and 1 shot used the label reads 2; with 4 shots used the difference is -1 and
    // it reads 0.
    int left = ProjectileCount - ShotsUsed;
    if (left < 0) left = 0;
    if (ProjectileCountLabel) ProjectileCountLabel->setString(formatInts("%i", {left}));
}

void GameScene::enableSound(eng::Ref*) {
    Singleton::setSoundDisabled(false);
    if (SoundOnButton) SoundOnButton->setVisible(false);
    if (SoundOffButton) SoundOffButton->setVisible(true);
}

void GameScene::disableSound(eng::Ref*) {
    Singleton::setSoundDisabled(true);
    if (SoundOnButton) SoundOnButton->setVisible(true);
    if (SoundOffButton) SoundOffButton->setVisible(false);
}

// ---- the owl and the start of play -----------------------------------------------------------

int GameScene::getPlayerIndex() const {
    // The list is walked from the start on each call. createPlayerStuff keeps the result in
    // PlayerIndex, which has to be found again if elements are inserted or removed before the owl.
    for (size_t i = 0; i < Elements.size(); ++i)
        if (Elements[i]->getGEType() == GETypePlayer) return static_cast<int>(i);
    return -1;
}

GameElement* GameScene::elementAt(int i) const {
    // The index is checked while still signed: -1, the value for "none", would become a huge
    // number as size_t. This is why owl() and currentApple() give nullptr before their indexes are
    // set.
    if (i < 0 || i >= static_cast<int>(Elements.size())) return nullptr;
    return Elements[static_cast<size_t>(i)].get();
}

const std::vector<GameElementState*>& GameScene::elementStates() {
    // Only the counts are compared: 40 elements against 39 records rebuilds the list. A change
    // that keeps the count, such as replacing one element, must update ElementStates itself. The
    // result refers to the member, so a rebuild invalidates iterators a caller still holds.
    if (ElementStates.size() != Elements.size()) {
        ElementStates.clear();
        for (const auto& e : Elements)
            ElementStates.push_back(e ? e->state() : nullptr);
    }
    return ElementStates;
}

int GameScene::getProjectileIndex() const {
    for (size_t i = 0; i < Elements.size(); ++i)
        if (Elements[i]->getGEType() == GETypeProjectile) return static_cast<int>(i);
    return -1;
}

void GameScene::createPlayerStuff() {
    // The index is set first because owl() reads it. Without an owl it stays -1, the touch zone
    // remains off screen and startGame refuses to start.
    PlayerIndex = getPlayerIndex();
    GameElement* player = owl();
    if (!player) return;
    const eng::Vec2 p = sim::elementPixels(player);
    // The zone follows the side the apple waits on. For an owl at (300, 200) its centre is (320,
    // 170) on the right and (250, 170) on the left.
    if (ProjectileRight)
        PlayerTouchZone->setPosition(eng::Vec2(p.x + 20.f, p.y - 30.f));
    else
        PlayerTouchZone->setPosition(eng::Vec2(p.x - 50.f, p.y - 30.f));
}

void GameScene::startGame() {
    // Without this guard a second call would add another apple icon and run the start-up steps
    // again.
    if (PlayerIndex == -1 || SimulationRunning) return;
    SimulationRunning = true;
    startElementsWaitAnim();
    if (LevelTutorial != 0) showLevelTuto();
    scheduleUpdate();

    AppleIcon = levelSprite("GFX/InGame/ct_apple_count.png");
    AppleIcon->setPosition(eng::Vec2(56.f, 225.f));
    HudLayer->addChild(AppleIcon);

    // The icon is created even when the tutorial holds the apple back, only hidden, so it can be
    // shown later. The frame update is already scheduled at this point.
    if (tutorialHoldsFirstApple()) {
        AppleIcon->setVisible(false);
        return;
    }
    updateProjectileCountLabel();
    createNewProjectile();
}

void GameScene::endShowElements() {
    // Play starts first, so the steps that make the first apple have run before touches are
    // accepted. Touches are allowed even when startGame returned early.
    startGame();
    allowTouch();
}

// ---- sounds -----------------------------------------------------------------------------------

static std::string loseSound(int kind, int index) {
    // Indexes count from 0 and file names from 1: kind 2 with index 4 gives lose_explosion5.m4a,
    // kind 0 with index 1 gives lose_exploanim2.m4a.
    return formatInts(kind > 0 ? "SFX/InGame/lose_explosion%i.m4a" : "SFX/InGame/lose_exploanim%i.m4a",
                      {index + 1});
}

void GameScene::preloadSFX() {
    eng::SoundEngine& sound = eng::SoundEngine::shared();
    for (const std::string& f : levelEffects())
        sound.preloadEffect(f);
    sound.preloadEffect(loseSound(LoseVariantKind, LoseVariantIndex));

    WorldObject* world =
        WorldTable::sharedWorldTable()->getWorldWithXMLName(Singleton::getInstance()->getWorldXML());
    // A level whose world is not in the table still has its effects loaded; it just starts no
    // music. World 3 would play sfx_amb_world03.m4a.
    if (!world) return;
    std::string music = formatInts("SFX/Mondes/sfx_amb_world%02d.m4a", {world->getWorldID()});
    sound.preloadBackgroundMusic(music);
    sound.playBackgroundMusic(music, true);
}

void GameScene::unloadSFX() {
    eng::SoundEngine& sound = eng::SoundEngine::shared();
    // Mirrors the effects part of preloadSFX. The background music is left alone here and in
    // onExit.
    for (const std::string& f : levelEffects())
        sound.unloadEffect(f);
    sound.unloadEffect(loseSound(LoseVariantKind, LoseVariantIndex));
}

// ---- leaving the stage ------------------------------------------------------------------------

void GameScene::onEnter() {
    eng::Layer::onEnter();
    OnStageSince = eng::Director::instance().elapsedTime();
    if (!FirstUsePictures.empty()) {
        // The first frames on stage are the level's heaviest; the decoding starts after them.
        schedule("decodeFirstUse", [this](float) {
            // The counter rises before the test: with kFirstUseDecodeFrame at 3, the first two
            // calls return and the third unschedules the callback and starts the decoding, so it
            // happens once.
            if (++FramesOnStage < kFirstUseDecodeFrame) return;
            unschedule("decodeFirstUse");
            decodeFirstUsePictures();
        });
    }
    // The callback holds this layer's bare pointer, so onExit has to unregister it before the
    // layer can go.
    eng::DriverHooks::instance().registerStateProvider("level", [this] { return stateJson(); });
}

void GameScene::onExit() {
    // The order matters: the driver can no longer ask for the state of a level being emptied,
    // effects are stopped before they are unloaded, and the frame update is unscheduled before
    // releaseLevel takes away the elements and the world it works on.
    eng::DriverHooks::instance().unregisterStateProvider("level");
    eng::SoundEngine::shared().stopAllEffects();
    unloadSFX();
    unscheduleUpdate();
    releaseLevel();
    // What the level decoded ahead (the first throw's and pause's pictures, the lose sequence's)
    // and never used.
    eng::dropPrefetched();
    eng::Layer::onExit();
}

// ---- headless view ----------------------------------------------------------------------------

std::string GameScene::stateJson() const {
    JsonArray bounds;
    bounds.real(CameraBounds.left).real(CameraBounds.right).real(CameraBounds.top).real(CameraBounds.bottom);
    JsonArray elements;
    for (size_t i = 0; i < Elements.size(); ++i) {
        const GameElement* e = Elements[i];
        eng::Vec2 p = e->getPosition();
        // Sprite rotation is in degrees with the opposite sign to Box2D's angle, so a rotation of
        // 90 becomes about -1.57 radians. Elements with and without a body thus report angles the
        // same way.
        float angle = -e->getRotation() / kRadToDeg;
        // When there is a body, its own position and angle replace the sprite's, which are merely
        // a copy made after a world step. Box2D works in metres, hence the conversion to pixels.
        if (b2Body* b = e->getBody()) {
            p = eng::Vec2(b->GetPosition().x * kPixelsPerMeter, b->GetPosition().y * kPixelsPerMeter);
            angle = b->GetAngle();
        }
        elements.raw(JsonObject()
                         .num("index", static_cast<long long>(i))
                         .num("GEType", e->getGEType())
                         .real("x", p.x)
                         .real("y", p.y)
                         .real("angle", angle)
                         .flag("GEIsActivated", e->getGEIsActivated())
                         .flag("GEIsDestroyed", e->getGEIsDestroyed())
                         .flag("GEVisible", e->getGEVisible())
                         .str("GEPlistName", e->getGEPlistName())
                         .done());
    }
    // CameraBounds and elements are already finished JSON text, so they go in through raw; str is
    // for plain strings such as LevelName.
    return JsonObject()
        .str("LevelName", LevelName)
        .num("ShotsUsed", ShotsUsed)
        .num("ProjectileCount", ProjectileCount)
        .flag("ProjectileReady", ProjectileReady)
        .num("Score", Score)
        .flag("LevelOver", LevelOver)
        .flag("LevelWon", LevelWon)
        .flag("SimulationRunning", SimulationRunning)
        .num("TutorialStep", TutorialStep)
        .flag("TutorialBlocksTouch", TutorialBlocksTouch)
        .flag("PauseShown", PauseShown)
        .num("PlayerIndex", PlayerIndex)
        .num("ProjectileIndex", ProjectileIndex)
        .raw("CameraBounds", bounds.done())
        .raw("elements", elements.done())
        .done();
}

} // namespace noctelle
