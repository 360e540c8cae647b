// The first-boot tutorial inside the level scene: its nodes, the hooks the play calls at its
// moments (the only place that knows the step codes), the steps themselves (panels,
// tap-to-continue, the pointing finger, the dotted trace, what moves a step on, a missed throw
// sending the player back, the three tutorial levels one after the other and the end of the
// first boot), and the one-off help panel any level may carry.
#include <string>

#include "content/WorldReader.h"
#include "core/LoadingScene.h"
#include "core/Singleton.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/SettingsStore.h"
#include "engine/SoundEngine.h"
#include "game/GameElement.h"
#include "game/GameScene.h"
#include "game/LevelNodes.h"
#include "game/SimEffects.h"
#include "platform/AnalyticsInterface.h"

namespace noctelle {

namespace {

const eng::Vec2 kPanelLow(568.f, 86.f);
const eng::Vec2 kPanelHigh(568.f, 560.f);
const eng::Vec2 kScreenCentre(568.f, 320.f);
const char* const kTutoPanelPicture = "GFX/Tutoriel/ct_panneau.png";
// Finger loop: to the target, a pause there, back to the owl.
constexpr float kFingerMoveTime = 1.4f;
constexpr float kFingerRestTime = 0.8f;
// Aiming this far from the apple counts as having understood the drag.
constexpr float kAimDistanceToLearn = 100.f;
// How long a panel waits before a tap moves it on.
constexpr double kTutoTapSettleTime = 0.3;

void logEvent(const std::string& name) {
    AnalyticsInterface::SharedAnalytics()->logAnalyticEvent(name);
}

bool firstBootDone() {
    return eng::SettingsStore::instance().getBool("FirstBootDone");
}

// The owl's place in element-layer pixels; the finger starts its loops there.
eng::Vec2 owlPixels(const GameScene* scene) {
    const GameElement* owl = scene->owl();
    return owl ? sim::elementPixels(owl) : eng::Vec2(0.f, 0.f);
}

} // namespace

void GameScene::createTutoDatas() {
    Singleton* state = Singleton::getInstance();

    TutoLayer = levelSprite(kBlankPicture);
    TutoLayer->setPosition(kOffScreen);
    addChild(TutoLayer, 8);

    // Outside the tutorial the panel only ever shows a level's help (showLevelTuto), which loads
    // its picture: a level without help never decodes it, nor the finger it never points with.
    TutoPanel = isTutorialPlay() ? levelSprite(kTutoPanelPicture) : eng::Sprite::create();
    TutoPanel->setPosition(eng::Vec2(568.f, 86.f));
    TutoLayer->addChild(TutoPanel, 1);
    TutoPanelText = eng::Label::create("", kFont, 40.f);
    TutoPanelText->setPosition(eng::Vec2(474.f, 109.f));
    TutoPanel->addChild(TutoPanelText);

    TutoTapCatcher = levelButton(
        TutoLayer, kBlankPicture, this,
        [this](eng::Ref* s) {
            if (eng::Director::instance().elapsedTime() - TutoTapShownAt >= kTutoTapSettleTime)
                changeTutoStep(s);
        },
        kOffScreen, 1, 0, false);
    TutoTapCatcher->setScaleX(1136.f);
    TutoTapCatcher->setScaleY(640.f);

    TutoFinger = isTutorialPlay() ? levelSprite("GFX/Tutoriel/ct_doigt.png") : eng::Sprite::create();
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
    if (isTutorialPlay() && !firstBootDone()) {
        PauseButton->setPosition(kOffScreen);
        SoundOnButton->setPosition(kOffScreen);
        SoundOffButton->setPosition(kOffScreen);
        HudButtonsHidden = true;
    }
}

// ---- what the play tells the tutorial ----------------------------------------------------------

bool GameScene::isTutorialPlay() const {
    return Singleton::getInstance()->getGameMode() == GameModeTutorial;
}

int GameScene::playSceneId() const {
    return isTutorialPlay() ? SceneIdTutorial : SceneIdLevel;
}

void GameScene::tutorialLevelRead() {
    if (isTutorialPlay()) startNewTutoStep();
}

bool GameScene::tutorialHoldsFirstApple() const {
    // The first tutorial level brings the counter and the first apple at its touch step.
    return isTutorialPlay() && Singleton::getInstance()->getCurrentTutoId() == 1;
}

void GameScene::tutorialAimStarted() {
    if (isTutorialPlay() && TutorialStep == 103) checkTutoStepValidated();
}

void GameScene::tutorialAimMoved() {
    if (isTutorialPlay() && TutorialStep == 104) checkTutoStepValidated();
}

void GameScene::tutorialAppleThrown() {
    if (!isTutorialPlay()) return;
    // The tutorial never runs out of apples.
    if (ShotsUsed >= ProjectileCount) ShotsUsed = 0;
    if (TutorialStep == 201) logEvent("TUTO_8_SHOOT_APPLE");
    if (TutorialStep == 301) logEvent("TUTO_10_SHOOT_APPLE");
    if (TutorialStep == 105) checkTutoStepValidated();
}

void GameScene::tutorialAppleGone() {
    // At the first-kill step an apple gone with every nuisance still there was a miss.
    if (isTutorialPlay() && TutorialStep == 106)
        scheduleOnce(
            "checkRestartTutoStep", [this](float) { checkRestartTutoStep(); }, 0.5f);
}

void GameScene::tutorialNuisanceDestroyed() {
    if (!isTutorialPlay() || (TutorialStep != 201 && TutorialStep != 301) || !TutoFinger) return;
    TutoFinger->stopAllActions();
    TutoFinger->setPosition(kOffScreen);
}

bool GameScene::tutorialEndsPlay() {
    if (!isTutorialPlay()) return false;
    startEndTuto();
    return true;
}

// ---- the steps --------------------------------------------------------------------------------

void GameScene::startNewTutoStep() {
    Singleton* state = Singleton::getInstance();
    if (TutoLayer) TutoLayer->setPosition(eng::Vec2(0.f, 0.f));

    auto showText = [&](const char* key) {
        if (TutoPanelText) TutoPanelText->setString(state->gLocalizedString(key));
    };
    auto panelAt = [&](const eng::Vec2& p) {
        if (TutoPanel) TutoPanel->setPosition(p);
    };
    auto waitForTap = [&]() {
        if (TutoTapCatcher) TutoTapCatcher->setPosition(kScreenCentre);
        TutoTapShownAt = eng::Director::instance().elapsedTime();
        TutorialBlocksTouch = true;
    };
    auto stopFinger = [&]() {
        if (!TutoFinger) return;
        TutoFinger->stopAllActions();
        TutoFinger->setPosition(kOffScreen);
    };
    auto fingerLoop = [&](const eng::Vec2& target) {
        if (!TutoFinger) return;
        const eng::Vec2 owl = owlPixels(this);
        TutoFinger->stopAllActions();
        TutoFinger->setPosition(owl);
        TutoFinger->runAction(eng::RepeatForever::create(
            eng::Sequence::create({eng::MoveTo::create(kFingerMoveTime, target),
                                   eng::DelayTime::create(kFingerRestTime), eng::Place::create(owl)})));
    };
    auto showNuisances = [&](bool visible) {
        for (int index : NuisanceIndexes)
            if (GameElement* n = elementAt(index)) makeVisible(n, visible);
    };
    auto nextLevel = [&](int tutoId, const char* level) {
        state->setCurrentTutoId(tutoId);
        state->setLevelXML(level);
        resetScene();
    };

    switch (TutorialStep) {
    case 101:
        showNuisances(false);
        waitForTap();
        showText("tuto1StepOnlyPlayer");
        panelAt(kPanelLow);
        AnalyticsInterface::SharedAnalytics()->logAnalyticEventWithParam(
            "TUTO_1_START", AnalyticsInterface::firstParam("FIRSTBOOT", firstBootDone() ? "NO" : "YES"));
        break;
    case 102:
        showNuisances(true);
        waitForTap();
        showText("tuto1StepShowNuisance");
        panelAt(kPanelLow);
        logEvent("TUTO_2_OWL_TOUCH_ARROW");
        break;
    case 103:
        showText("tuto1StepTouchOwl");
        panelAt(kPanelLow);
        TutorialBlocksTouch = false;
        updateProjectileCountLabel();
        if (TimesSign) TimesSign->setVisible(true);
        if (AppleIcon) AppleIcon->setVisible(true);
        createNewProjectile();
        if (TutoFinger) {
            TutoFinger->stopAllActions();
            TutoFinger->setPosition(owlPixels(this));
        }
        logEvent("TUTO_3_FROG_TOUCH_ARROW");
        break;
    case 104:
        showText("tuto1StepMoveFinger");
        panelAt(kPanelHigh);
        fingerLoop(eng::Vec2(735.f, 350.f));
        logEvent("TUTO_4_TOUCH_OWL");
        break;
    case 105:
        showText("tuto1StepShootApple");
        panelAt(kPanelHigh);
        logEvent("TUTO_5_SHOOT_APPLE");
        break;
    case 106:
        stopFinger();
        if (TutoPanelText) TutoPanelText->setString("");
        panelAt(kOffScreen);
        break;
    case 107:
        stopFinger();
        waitForTap();
        showText("tuto1StepFirstKill");
        panelAt(kPanelLow);
        logEvent("TUTO_6_FROG_KILLED");
        break;
    case 108:
        nextLevel(2, "M00_03.xml");
        break;
    case 201:
        // The second and third levels begin past the step that shows the times sign: the
        // counter would read a bare number beside the apple.
        if (TimesSign) TimesSign->setVisible(true);
        showText("tuto2StepKillNuisance");
        panelAt(kPanelLow);
        fingerLoop(eng::Vec2(863.f, 455.f));
        logEvent("TUTO_7_TOUCH_ARROW");
        break;
    case 202:
        nextLevel(3, "M00_02.xml");
        break;
    case 301:
        if (TimesSign) TimesSign->setVisible(true);
        showText("tuto3StepKillNuisance");
        panelAt(kPanelLow);
        fingerLoop(eng::Vec2(560.f, 455.f));
        if (!TutoTrace && WorldRoot) {
            TutoTrace = eng::Sprite::create("GFX/InGame/ct_jauge_tir_trace.png");
            if (!TutoTrace) TutoTrace = eng::Sprite::create();
            TutoTrace->setPosition(eng::Vec2(481.f, 207.f));
            TutoTrace->setRotation(-70.f);
            TutoTrace->setAnchorPoint(eng::Vec2(0.f, 0.f));
            TutoTrace->setOpacity(178);
            WorldRoot->addChild(TutoTrace, -1);
        }
        logEvent("TUTO_9_BAT_KILLED");
        break;
    case 302:
        stopFinger();
        waitForTap();
        showText("tuto3StepWellPlayed");
        panelAt(kPanelLow);
        if (TutoTrace) TutoTrace->setPosition(kOffScreen);
        logEvent("TUTO_END");
        break;
    case 303:
        logEvent("TUTO_12_TOUCH_ARROW");
        if (!firstBootDone()) {
            eng::SettingsStore::instance().setBool("FirstBootDone", true);
            eng::SettingsStore::instance().flush();
        }
        state->updateScenes(SceneIdTutorial, SceneIdMainMenu);
        eng::SoundEngine::shared().stopBackgroundMusic();
        eng::Director::instance().replaceScene(LoadingScene::scene());
        break;
    default:
        break;
    }
}

void GameScene::changeTutoStep(eng::Ref*) {
    if (TutoTapCatcher) TutoTapCatcher->setPosition(kOffScreen);
    if ((TutorialStep >= 101 && TutorialStep < 108) || TutorialStep == 201 || TutorialStep == 301 ||
        TutorialStep == 302)
        ++TutorialStep;
    startNewTutoStep();
}

bool GameScene::checkTutoStepValidated() {
    // A nuisance killed before the aiming steps are through leads straight to the first-kill panel.
    auto jump = [this]() {
        TutorialStep = 106;
        changeTutoStep();
        return true;
    };
    auto advance = [this]() {
        changeTutoStep();
        return true;
    };
    switch (TutorialStep) {
    case 103:
        if (LevelOver) return jump();
        if (AimingInProgress || ShotsUsed > 0) return advance();
        return false;
    case 104:
        if (LevelOver) return jump();
        if (AimDistance >= kAimDistanceToLearn || ShotsUsed > 0) return advance();
        return false;
    case 105:
        if (LevelOver) return jump();
        if (ShotsUsed > 0) return advance();
        return false;
    case 106:
    case 201:
    case 301:
        if (LevelOver) return advance();
        return false;
    default:
        return false;
    }
}

void GameScene::checkRestartTutoStep() {
    for (int index : NuisanceIndexes) {
        const GameElement* e = elementAt(index);
        if (e && (!e->getGEIsActivated() || e->getGEDestroyElem())) return;
    }
    // The throw missed: back to touching the owl.
    ShotsUsed = 0;
    TutorialStep = 102;
    changeTutoStep();
}

void GameScene::resetScene() {
    Singleton::getInstance()->updateScenes(playSceneId(), playSceneId());
    eng::SoundEngine::shared().stopBackgroundMusic();
    eng::Director::instance().replaceScene(LoadingScene::scene());
}

// The end of a tutorial level: the owl cheers, then the step after it.
void GameScene::startEndTuto() {
    deactivateAllProjectiles();
    eng::SoundEngine::shared().stopAllEffects();
    if (GameElement* o = owl()) o->stopAllActions();
    runElementWinAnim(this, owl());
    scheduleOnce(
        "checkTutoStepValidated", [this](float) { checkTutoStepValidated(); }, 1.3f);
}

// ---- a level's own help panel -----------------------------------------------------------------

void GameScene::showLevelTuto() {
    if (!TutoLayer) return;
    TutoLayer->setPosition(eng::Vec2(0.f, 0.f));
    if (TutoPanel && !TutoPanel->getTexture()) TutoPanel->initWithFile(kTutoPanelPicture);
    if (TutoPanel) {
        switch (LevelTutorial) {
        case 1:
            TutoPanel->setPosition(kPanelHigh);
            break;
        case 2:
            TutoPanel->setPosition(kScreenCentre);
            break;
        case 3:
            TutoPanel->setPosition(kPanelLow);
            break;
        default:
            break;
        }
        // A key without a text reads as the key itself: that is no help to show.
        const std::string key = "tuto_" + LevelName;
        const std::string help = Singleton::getInstance()->gLocalizedString(key);
        const bool hasText = !help.empty() && help != key;
        if (TutoPanelText) TutoPanelText->setString(hasText ? help : std::string());
        TutoPanel->setVisible(hasText);
    }
    const std::string picture = std::string(kContentGroupFolder) + "/GFX/Tutorials/" + LevelName + ".png";
    if (!LevelTutoPicture && eng::FileUtils::instance().exists(picture)) {
        LevelTutoPicture = eng::Sprite::create(eng::FileUtils::instance().fullPath(picture));
        if (LevelTutoPicture) {
            LevelTutoPicture->setPosition(kScreenCentre);
            TutoLayer->addChild(LevelTutoPicture);
        }
    }
}

void GameScene::hideLevelTuto() {
    LevelTutorial = 0;
    if (TutoLayer) TutoLayer->setPosition(kOffScreen);
}

} // namespace noctelle
