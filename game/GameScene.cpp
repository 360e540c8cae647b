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
#include "engine/DriverHooks.h"
#include "engine/Label.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "engine/SoundEngine.h"
#include "engine/SpriteFrameCache.h"
#include "game/GEContactListener.h"
#include "game/GameElement.h"
#include "ui/Button.h"
#include "ui/ButtonItem.h"

namespace noctelle {

namespace {

const char* const kBlankImage = "GFX/Common/ct_pixel_blank.png";
const char* const kWhitePixel = "GFX/Common/white_pixel.png";

// A sprite of a picture; an empty sprite when the picture is missing, so the scene graph keeps
// its shape whatever the assets hold.
eng::Sprite* makeSprite(const std::string& file) {
    eng::Sprite* s = eng::Sprite::create(file);
    return s ? s : eng::Sprite::create();
}

// A game button from a picture base (base_up.png, base_dw.png, or one whole file name) at
// `position` in `parent`, its scene id parameter set, pulsing when asked. A plain node stands in
// when the pictures are missing, so the scene keeps its shape whatever the assets hold.
eng::Node* makeButton(eng::Node* parent, const std::string& base, eng::Ref* target,
                      ButtonItem::Callback callback, const eng::Vec2& position, int z = 0, int intParam = 0,
                      bool pulse = true) {
    eng::Node* node = Button::buttonWithImage(base, target, std::move(callback), false, position);
    if (auto* button = dynamic_cast<Button*>(node)) {
        button->getButtonItem()->setIntParam(intParam);
        if (pulse) Singleton::animateBT(button);
    } else {
        node = eng::Node::create();
        node->setPosition(position);
    }
    parent->addChild(node, z);
    return node;
}

// Registers an animation of frames `format` 1..count from a sheet, 0.04 s a frame, putting the
// sprite's earlier frame back at the end.
void registerSheetAnimation(const std::string& name, const std::string& sheet, const std::string& format,
                            int count) {
    eng::SpriteFrameCache::instance().addSpriteFramesWithFile(sheet);
    std::vector<eng::SpriteFrame*> frames;
    for (int i = 1; i <= count; ++i) {
        if (eng::SpriteFrame* f =
                eng::SpriteFrameCache::instance().spriteFrameByName(formatFrameName(format, i)))
            frames.push_back(f);
    }
    eng::Animation* anim = eng::Animation::createWithSpriteFrames(frames, 0.04f);
    anim->setRestoreOriginalFrame(true);
    eng::AnimationCache::instance().addAnimation(anim, name);
}

// The effects every level preloads, without the lose sound of the drawn variant.
std::vector<std::string> levelEffects() {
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
    // Bodies point at elements: the world goes first, then the elements it pointed at, which
    // must not reach for their bodies any more should something still hold them.
    for (auto& e : Elements)
        e->setPhysicsBody(nullptr);
    for (auto& e : NoctellagePieces)
        e->setPhysicsBody(nullptr);
    if (PhysicsWorld) PhysicsWorld->SetContactListener(nullptr);
    PhysicsWorld.reset();
    ContactListener.reset();
}

GameScene* GameScene::create() {
    auto* layer = new GameScene();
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

    initDatasScene();
    createInterface();
    createPauseOverlay();
    createTutoDatas();

    const std::string level = state->getLevelXML();
    if (level.size() < 5) {
        state->showError("Invalid Level XML Name");
    } else {
        if (state->getSavedLevelStatus(level) == LevelStatusUnlocked)
            state->saveLevelStatus(level, LevelStatusStarted);
        readLevelXML();
        endShowElements();
    }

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

    Elements.clear();
    NuisanceIndexes.clear();
    NoctellagePieces.clear();
    ProjectileParticles.clear();
    ThrowPairs.clear();
    WaitingNuisances.clear();
    ScoreLabels.clear();

    PlayerIndex = -1;
    ProjectileIndex = -1;
    ShotsUsed = 0;
    SimulationRunning = false;
    TouchAllowed = false;
    TouchMode = -1;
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
    HudLayer = makeSprite(kBlankImage);
    HudLayer->setPosition(eng::Vec2(0.f, 0.f));
    addChild(HudLayer, 5);
    WorldRoot = makeSprite(kBlankImage);
    addChild(WorldRoot, 0);
    ElementLayer = makeSprite(kBlankImage);
    WorldRoot->addChild(ElementLayer);

    LastShotArrow = makeSprite("GFX/InGame/ct_jauge_tir_bg.png");
    LastShotArrow->setPosition(kOffScreen);
    LastShotArrow->setAnchorPoint(eng::Vec2(0.f, 0.5f));
    LastShotArrow->setOpacity(0);
    ElementLayer->addChild(LastShotArrow, 10);

    AimingArrow = makeSprite("GFX/InGame/ct_jauge_tir_bg.png");
    AimingArrow->setPosition(kOffScreen);
    AimingArrow->setAnchorPoint(eng::Vec2(0.f, 0.5f));
    ElementLayer->addChild(AimingArrow, 10);

    OffScreenMarker = makeSprite("GFX/InGame/ct_right_arrow_big.png");
    OffScreenMarker->setPosition(kOffScreen);
    OffScreenMarker->setRotation(-90.f);
    ElementLayer->addChild(OffScreenMarker, 20);

    PlayerTouchZone = makeSprite(kWhitePixel);
    PlayerTouchZone->setScale(200.f);
    PlayerTouchZone->setOpacity(0);
    PlayerTouchZone->setPosition(kOffScreen);
    ElementLayer->addChild(PlayerTouchZone, 8);

    PlayerContainer = makeSprite(kBlankImage);
    ElementLayer->addChild(PlayerContainer, 10);
    PlayerBody = makeSprite("GFX/InGame/Noctelle1_PreShoot_CORPS.png");
    PlayerBody->setPosition(kOffScreen);
    PlayerContainer->addChild(PlayerBody, 10);
    PlayerFixedFoot = makeSprite("GFX/InGame/Noctelle1_PreShoot_Pied-fixe.png");
    PlayerFixedFoot->setPosition(kOffScreen);
    PlayerContainer->addChild(PlayerFixedFoot);
    PlayerThrowFoot = makeSprite("GFX/InGame/Noctelle1_PreShoot_PIED.png");
    PlayerThrowFoot->setPosition(kOffScreen);
    PlayerBody->addChild(PlayerThrowFoot);

    LastShotGauge = makeSprite("GFX/InGame/ct_jauge_tir_jauge.png");
    LastShotGauge->setPosition(kOffScreen);
    LastShotGauge->setTextureRect(eng::Rect(0.f, 0.f, 0.f, 25.f));
    LastShotGauge->setAnchorPoint(eng::Vec2(0.f, 0.5f));
    LastShotGauge->setOpacity(102);
    ElementLayer->addChild(LastShotGauge, 10);

    PowerGauge = makeSprite("GFX/InGame/ct_jauge_tir_jauge.png");
    PowerGauge->setPosition(kOffScreen);
    PowerGauge->setTextureRect(eng::Rect(0.f, 0.f, 0.f, 25.f));
    PowerGauge->setAnchorPoint(eng::Vec2(0.f, 0.5f));
    ElementLayer->addChild(PowerGauge, 10);

    // Accessory panel: the angle dial and pointer, the power holder with its scale and bars.
    AccessoryPanel = makeSprite(kBlankImage);
    AccessoryPanel->setPosition(kOffScreen);
    ElementLayer->addChild(AccessoryPanel, 21);
    AngleDial = makeSprite("GFX/InGame/ct_jauge.png");
    AngleDial->setPosition(kOffScreen);
    AccessoryPanel->addChild(AngleDial);
    AnglePointer = makeSprite("GFX/InGame/ct_greendot.png");
    AnglePointer->setAnchorPoint(eng::Vec2(0.5f, 0.f));
    AnglePointer->setPosition(kOffScreen);
    AccessoryPanel->addChild(AnglePointer);
    PowerHolder = makeSprite(kBlankImage);
    PowerHolder->setAnchorPoint(eng::Vec2(0.5f, 0.f));
    PowerHolder->setPosition(kOffScreen);
    AccessoryPanel->addChild(PowerHolder);
    PowerScale = makeSprite("GFX/InGame/ct_jauge_verticale.png");
    PowerScale->setAnchorPoint(eng::Vec2(0.5f, 0.f));
    PowerScale->setPosition(eng::Vec2(0.f, 10.f));
    PowerHolder->addChild(PowerScale);
    PowerStartBar = makeSprite(kWhitePixel);
    PowerStartBar->setAnchorPoint(eng::Vec2(0.5f, 0.f));
    PowerStartBar->setPosition(eng::Vec2(0.f, 10.f));
    PowerStartBar->setScaleX(30.f);
    PowerStartBar->setScaleY(1.f);
    PowerStartBar->setOpacity(178);
    PowerHolder->addChild(PowerStartBar);
    PowerLiveBar = makeSprite(kWhitePixel);
    PowerLiveBar->setAnchorPoint(eng::Vec2(0.5f, 0.f));
    PowerLiveBar->setPosition(eng::Vec2(0.f, 10.f));
    PowerLiveBar->setScaleX(30.f);
    PowerLiveBar->setScaleY(1.f);
    PowerHolder->addChild(PowerLiveBar);

    // Constants of aiming and editing.
    PlayerTiltFactor = 1.f / 3.f;
    GaugeScale = 0.49285713f;
    GaugeOffset = 0.f;
    PowerToPercentFactor = 50.f;
    PowerToPercentOffset = -50.f;
    PercentToGaugeFactor = 0.396f;
    PercentToGaugeOffset = 1.f;
    ShotPowerMin = 1.f;
    ShotPowerMax = 5.f;
    ShotPowerSlope = 1.f / 70.f;
    ShotPowerOffset = 1.f;
    static const eng::Color3B colours[10] = {
        {63, 212, 244}, {63, 153, 244}, {31, 90, 163},  {111, 163, 31}, {150, 203, 49},
        {194, 241, 54}, {245, 255, 7},  {255, 148, 22}, {253, 100, 36}, {251, 77, 42},
    };
    for (int i = 0; i < 10; ++i)
        PowerColours[i] = colours[i];

    registerSheetAnimation("player_shooting", "GFX/InGame/Noctelle1_shoot.plist", "Noctelle1_shoot.%04d.png",
                           20);
    registerSheetAnimation("AppleSparkAnim", "GFX/InGame/POMME_ETINCELLE.plist", "POMME_ETINCELLE.%04d.png",
                           8);
    registerSheetAnimation("SnowBallSparkAnim", "GFX/InGame/BDN_etincelles.plist", "BDN_etincelles.%04d.png",
                           8);
    registerSheetAnimation("AppleExplosionAnim", "GFX/InGame/Pomme_explosion.plist",
                           "Pomme_explosion.%04d.png", 19);
}

// ---- HUD --------------------------------------------------------------------------------------

void GameScene::createInterface() {
    HudBackground = makeSprite("GFX/InGame/ct_gui_bg.png");
    HudBackground->setAnchorPoint(eng::Vec2(0.f, 0.5f));
    HudBackground->setPosition(eng::Vec2(0.f, 320.f));
    HudLayer->addChild(HudBackground);

    PauseButton = makeButton(
        HudLayer, "GFX/Common/bt_pause", this, [this](eng::Ref* s) { showPauseOverlay(s); },
        eng::Vec2(56.f, 590.f));
    SoundOnButton = makeButton(
        HudLayer, "GFX/InGame/bt_son_on", this, [this](eng::Ref* s) { enableSound(s); },
        eng::Vec2(56.f, 480.f));
    SoundOffButton = makeButton(
        HudLayer, "GFX/InGame/bt_son_off", this, [this](eng::Ref* s) { disableSound(s); },
        eng::Vec2(56.f, 480.f));

    TimesSign = eng::Label::create("X", kFont, 48.f);
    TimesSign->setPosition(eng::Vec2(56.f, 165.f));
    HudLayer->addChild(TimesSign);
    ProjectileCountLabel = eng::Label::create("", kFont, 110.f);
    ProjectileCountLabel->setPosition(eng::Vec2(56.f, 92.f));
    HudLayer->addChild(ProjectileCountLabel);

    if (eng::SettingsStore::instance().getBool("soundIsDisabled"))
        disableSound();
    else
        enableSound();
    if (Singleton::getInstance()->getGameMode() == GameModeTutorial) TimesSign->setVisible(false);
}

void GameScene::updateProjectileCountLabel() {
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
    for (size_t i = 0; i < Elements.size(); ++i)
        if (Elements[i]->getGEType() == GETypePlayer) return static_cast<int>(i);
    return -1;
}

int GameScene::getProjectileIndex() const {
    for (size_t i = 0; i < Elements.size(); ++i)
        if (Elements[i]->getGEType() == GETypeProjectile) return static_cast<int>(i);
    return -1;
}

void GameScene::createPlayerStuff() {
    PlayerIndex = getPlayerIndex();
    if (PlayerIndex == -1) return;
    GameElement* owl = Elements[PlayerIndex];
    eng::Vec2 p = owl->getPosition();
    if (b2Body* body = owl->getBody())
        p = eng::Vec2(body->GetPosition().x * kPixelsPerMeter, body->GetPosition().y * kPixelsPerMeter);
    if (ProjectileRight)
        PlayerTouchZone->setPosition(eng::Vec2(p.x + 20.f, p.y - 30.f));
    else
        PlayerTouchZone->setPosition(eng::Vec2(p.x - 50.f, p.y - 30.f));
}

void GameScene::startGame() {
    if (PlayerIndex == -1 || SimulationRunning) return;
    SimulationRunning = true;
    startElementsWaitAnim();
    if (LevelTutorial != 0) showLevelTuto();
    scheduleUpdate();

    AppleIcon = makeSprite("GFX/InGame/ct_apple_count.png");
    AppleIcon->setPosition(eng::Vec2(56.f, 225.f));
    HudLayer->addChild(AppleIcon);

    Singleton* state = Singleton::getInstance();
    if (state->getGameMode() == GameModeTutorial && state->getCurrentTutoId() == 1) {
        // The first tutorial level brings the counter and the first apple at its touch step.
        AppleIcon->setVisible(false);
        return;
    }
    updateProjectileCountLabel();
    createNewProjectile();
}

void GameScene::endShowElements() {
    startGame();
    allowTouch();
}

// ---- sounds -----------------------------------------------------------------------------------

static std::string loseSound(int kind, int index) {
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
    if (!world) return;
    std::string music = formatInts("SFX/Mondes/sfx_amb_world%02d.m4a", {world->getWorldID()});
    sound.preloadBackgroundMusic(music);
    sound.playBackgroundMusic(music, true);
}

void GameScene::unloadSFX() {
    eng::SoundEngine& sound = eng::SoundEngine::shared();
    for (const std::string& f : levelEffects())
        sound.unloadEffect(f);
    sound.unloadEffect(loseSound(LoseVariantKind, LoseVariantIndex));
}

// ---- leaving the stage ------------------------------------------------------------------------

void GameScene::onEnter() {
    eng::Layer::onEnter();
    eng::DriverHooks::instance().registerStateProvider("level", [this] { return stateJson(); });
}

void GameScene::onExit() {
    eng::DriverHooks::instance().unregisterStateProvider("level");
    eng::SoundEngine::shared().stopAllEffects();
    unloadSFX();
    unscheduleUpdate();
    // The bodies go with the world; nothing may reach them through an element afterwards.
    for (auto& e : Elements)
        e->setPhysicsBody(nullptr);
    for (auto& e : NoctellagePieces)
        e->setPhysicsBody(nullptr);
    Elements.clear();
    NuisanceIndexes.clear();
    NoctellagePieces.clear();
    ProjectileParticles.clear();
    ThrowPairs.clear();
    WaitingNuisances.clear();
    ScoreLabels.clear();
    if (PhysicsWorld) PhysicsWorld->SetContactListener(nullptr);
    PhysicsWorld.reset();
    ContactListener.reset();
    eng::Layer::onExit();
}

// ---- pause overlay and tutorial nodes ---------------------------------------------------------

void GameScene::createPauseOverlay() {
    Singleton* state = Singleton::getInstance();
    const bool tutorial = state->getGameMode() == GameModeTutorial;
    const bool debug = state->getDebugMode();

    PauseOverlay = makeSprite(kBlankImage);
    PauseOverlay->setPosition(kOffScreen);
    addChild(PauseOverlay, 10);

    PauseDimmer = makeSprite(kWhitePixel);
    PauseDimmer->setPosition(eng::Vec2(568.f, 320.f));
    PauseDimmer->setScaleX(1136.f);
    PauseDimmer->setScaleY(640.f);
    PauseDimmer->setColor(eng::Color3B(0, 0, 0));
    PauseDimmer->setOpacity(89);
    PauseOverlay->addChild(PauseDimmer);

    PauseFrame = makeSprite("GFX/InGame/ct_overlay_pause.png");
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
    RestartButton = makeButton(
        PauseOverlay, "GFX/Common/bt_reload", this, [this](eng::Ref* s) { restartLevel(s); },
        eng::Vec2(568.f, 180.f), 0, tutorial ? 13 : 3);
    LevelsButton = makeButton(
        PauseOverlay, "GFX/Common/bt_lvl", this, [this](eng::Ref* s) { exitLevel(s); },
        eng::Vec2(384.f, 180.f), 0, debug ? 9 : (tutorial ? 1 : 2));
    ResumeButton = makeButton(
        PauseOverlay, "GFX/Common/bt_play", this, [this](eng::Ref* s) { hidePauseOverlay(s); },
        eng::Vec2(752.f, 180.f));
}

void GameScene::createTutoDatas() {
    Singleton* state = Singleton::getInstance();

    TutoLayer = makeSprite(kBlankImage);
    TutoLayer->setPosition(kOffScreen);
    addChild(TutoLayer, 8);

    TutoPanel = makeSprite("GFX/Tutoriel/ct_panneau.png");
    TutoPanel->setPosition(eng::Vec2(568.f, 86.f));
    TutoLayer->addChild(TutoPanel, 1);
    TutoPanelText = eng::Label::create("", kFont, 40.f);
    TutoPanelText->setPosition(eng::Vec2(474.f, 109.f));
    TutoPanel->addChild(TutoPanelText);

    TutoTapCatcher = makeButton(
        TutoLayer, kBlankImage, this, [this](eng::Ref* s) { changeTutoStep(s); }, kOffScreen, 1, 0, false);
    TutoTapCatcher->setScaleX(1136.f);
    TutoTapCatcher->setScaleY(640.f);

    TutoFinger = makeSprite("GFX/Tutoriel/ct_doigt.png");
    TutoFinger->setAnchorPoint(eng::Vec2(0.5f, 1.f));
    TutoFinger->setPosition(kOffScreen);
    ElementLayer->addChild(TutoFinger, 11);

    switch (state->getCurrentTutoId()) {
    case 1:
        TutorialStep = 101;
        break;
    case 2:
        TutorialStep = 201;
        break;
    case 3:
        TutorialStep = 301;
        break;
    default:
        break;
    }
    TutorialBlocksTouch = false;

    // During the first-boot tutorial the player can neither pause nor toggle sound. Only there:
    // a new player who left it and came through the menus gets every level's buttons.
    if (state->getGameMode() == GameModeTutorial &&
        !eng::SettingsStore::instance().getBool("FirstBootDone")) {
        PauseButton->setPosition(kOffScreen);
        SoundOnButton->setPosition(kOffScreen);
        SoundOffButton->setPosition(kOffScreen);
        HudButtonsHidden = true;
    }
}

// ---- headless view ----------------------------------------------------------------------------

std::string GameScene::stateJson() const {
    JsonArray bounds;
    bounds.real(CameraBounds.left).real(CameraBounds.right).real(CameraBounds.top).real(CameraBounds.bottom);
    JsonArray elements;
    for (size_t i = 0; i < Elements.size(); ++i) {
        const GameElement* e = Elements[i];
        eng::Vec2 p = e->getPosition();
        float angle = -e->getRotation() / kRadToDeg;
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
