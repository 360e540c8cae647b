// The title screen: its entrance timeline, the owl's idle loop, the sound toggle, the exit
// screen, and the ways out to the world selector, the tutorial, friends and options.
#include "ui/MainMenuScene.h"

#include <cstdio>
#include <vector>

#include "content/GameConstants.h"
#include "core/JsonText.h"
#include "core/LoadingScene.h"
#include "core/Singleton.h"
#include "engine/Actions.h"
#include "engine/Animation.h"
#include "engine/AnimationCache.h"
#include "engine/Director.h"
#include "engine/DriverHooks.h"
#include "engine/Label.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "engine/SoundEngine.h"
#include "engine/SpriteFrameCache.h"
#include "ui/Button.h"
#include "ui/MenuKit.h"

namespace noctelle {

using namespace menukit;

const char* const MainMenuScene::kMusic = "SFX/MainMenu/sfx_music_main.m4a";
const char* const MainMenuScene::kShockSound = "SFX/MainMenu/sfx_choc.m4a";
const char* const MainMenuScene::kPanelSound = "SFX/MainMenu/sfx_arrivee_pan.m4a";

namespace {

// Cache key under which createScene() stores the idle animation and owlLoop() finds it on each
// round.
const char* const kOwlAnim = "owlAnim";
const char* const kOwlSheet = "GFX/MainMenu/Noctelle1_Play_crop.plist";
constexpr int kOwlFrames = 36;
constexpr float kOwlFrameTime = 0.04f;
// Used for the sound toggle's entrance and for the start of the play picture's pulse. It falls
// just after the last panel sound at 1.5 + 0.25 = 1.75 s.
constexpr float kToggleDelay = 1.8f;

// Returns an action that the caller still has to run. The callback keeps only the pointer to the
// file name, so the text must outlive the delay, as the string constants here do.
eng::FiniteTimeAction* playLater(float delay, const char* effect) {
    return eng::Sequence::create({eng::DelayTime::create(delay), eng::CallFunc::create([effect] {
                                      eng::SoundEngine::shared().playEffect(effect);
                                  })});
}

} // namespace

eng::Scene* MainMenuScene::scene() {
    eng::Scene* s = eng::Scene::create();
    if (MainMenuScene* layer = create()) s->addChild(layer);
    return s;
}

MainMenuScene* MainMenuScene::create() {
    auto* layer = new MainMenuScene;
    layer->init();
    return eng::autoreleased(layer);
}

bool MainMenuScene::init() {
    exitShown_ = false;
    setTouchEnabled(true);
    eng::SoundEngine& sound = eng::SoundEngine::shared();
    // Loaded before createScene(), which already queues the actions that play these effects.
    sound.preloadEffect(kShockSound);
    sound.preloadEffect(kPanelSound);
    // Also applies the saved sound setting, through enableSound() or disableSound(), so the switch
    // is in place before the music is started below.
    createScene();
    // Coming back from the friends or options screen the music goes on where it was.
    if (!sound.isBackgroundMusicPlaying()) sound.playBackgroundMusic(kMusic, true);
    setKeypadEnabled(true);
    createExitScreen();
    return true;
}

// Wraps a member function as a button callback and stores the scene id that changeScene() later
// reads from the sender. The button goes under contentRoot_, so it leaves the screen with the rest
// when the exit screen opens. Returns nullptr when no button could be made, which callers must
// test.
Button* MainMenuScene::addMenuButton(const std::string& base, int sceneId,
                                     void (MainMenuScene::*callback)(eng::Ref*), const eng::Vec2& position) {
    Button* b = Button::buttonWithImage(
        base, this, [this, callback](eng::Ref* sender) { (this->*callback)(sender); }, false, position);
    if (!b) return nullptr;
    b->getButtonItem()->setIntParam(sceneId);
    contentRoot_->addChild(b);
    return b;
}

void MainMenuScene::createScene() {
    Singleton* state = Singleton::getInstance();

    // Background with its breathing rays, shaken by two impacts.
    eng::Sprite* background = sprite("GFX/MainMenu/bg_mainmenu.png");
    background->setPosition(568, 320);
    addChild(background, -1);
    eng::Sprite* rays = sprite("GFX/MainMenu/ct_rayons.png");
    rays->setPosition(568, 320);
    // A child of the background, so the rays shake along with it. Their opacity swings between 255
    // and 180 in a 4 s cycle.
    background->addChild(rays);
    rays->runAction(eng::RepeatForever::create(
        eng::Sequence::create({eng::FadeTo::create(2.f, 180), eng::FadeTo::create(2.f, 255)})));

    // Carries the title, the play button, the panels and the owl, so that showExitScreen() can
    // remove them all by moving one node. The background and the sound toggle belong to the layer
    // and stay.
    contentRoot_ = sprite(kBlank);
    contentRoot_->setPosition(0, 0);
    addChild(contentRoot_);

    // The four moves cancel out (up and down 20, right and left 20), so the background ends
    // exactly where it began. Each call makes new actions, because the sequence contains the shake
    // twice.
    auto shake = [] {
        return std::vector<eng::FiniteTimeAction*>{
            eng::MoveBy::create(0.02f, eng::Vec2(0, 20)), eng::MoveBy::create(0.02f, eng::Vec2(0, -20)),
            eng::MoveBy::create(0.02f, eng::Vec2(20, 0)), eng::MoveBy::create(0.02f, eng::Vec2(-20, 0))};
    };
    auto shock = [] {
        return eng::CallFunc::create([] { eng::SoundEngine::shared().playEffect(kShockSound); });
    };
    // The first impact comes at 0.35 s, the sum of the title's two entrance times, 0.1 and 0.25.
    // After a shake of 4 * 0.02 = 0.08 s and a pause of 0.5 s, the second follows at 0.93 s.
    std::vector<eng::FiniteTimeAction*> shaking{eng::DelayTime::create(0.35f), shock()};
    for (auto* a : shake())
        shaking.push_back(a);
    shaking.push_back(eng::DelayTime::create(0.5f));
    shaking.push_back(shock());
    for (auto* a : shake())
        shaking.push_back(a);
    background->runAction(eng::Sequence::create(shaking));

    // The title drops in, shrinking from six times its size.
    eng::Sprite* title = sprite(state->getLocaAsset("GFX/MainMenu/ct_mainmenu_title_%s.png"));
    title->setPosition(410, 420);
    contentRoot_->addChild(title);
    Singleton::animateIn(title, 7, 0.1f, 0.25f, eng::Vec2(410, 640));

    // The play button and the picture over it.
    if (Button* play = addMenuButton("GFX/MainMenu/bt_play_bg.png", SceneIdWorldSelector,
                                     &MainMenuScene::startNormalMode, eng::Vec2(460, 155)))
        Singleton::animateIn(play, 9, 0.5f, eng::Vec2(568, 320));
    // A separate sprite with the same place and entrance values as the button. The later pulse
    // scales this picture alone and leaves the button's touch area unchanged.
    playForeground_ = sprite("GFX/MainMenu/bt_play_up.png");
    playForeground_->setPosition(460, 155);
    contentRoot_->addChild(playForeground_);
    Singleton::animateIn(playForeground_, 10, 0.5f, eng::Vec2(568, 320));

    // The three side panels slide in from the right, each with its sound.
    struct Side {
        std::string base;
        int sceneId;
        void (MainMenuScene::*callback)(eng::Ref*);
        eng::Vec2 position;
        float delay;
    };
    // The delays are 0.3 s apart, so the panels arrive one by one and their sounds fall at 1.15,
    // 1.45 and 1.75 s.
    const Side sides[] = {
        {state->getLocaAsset("GFX/MainMenu/bt_amis_%s.png"),
         SceneIdFriends,
         &MainMenuScene::changeScene,
         {1008, 478},
         0.9f},
        {state->getLocaAsset("GFX/MainMenu/bt_tuto_%s.png"),
         SceneIdTutorial,
         &MainMenuScene::startTuto,
         {1012, 307},
         1.2f},
        {"GFX/MainMenu/bt_options", SceneIdOptions, &MainMenuScene::changeScene, {1014, 165}, 1.5f},
    };
    for (const Side& side : sides) {
        if (Button* b = addMenuButton(side.base, side.sceneId, side.callback, side.position))
            Singleton::animateIn(b, 12, side.delay);
        runAction(playLater(side.delay + 0.25f, kPanelSound));
    }

    // The owl and its idle animation.
    eng::SpriteFrameCache& frames = eng::SpriteFrameCache::instance();
    frames.addSpriteFramesWithFile(kOwlSheet);
    std::vector<eng::SpriteFrame*> owlFrames;
    // Frame names count from 1 and are padded to four digits, from 0001 to 0036.
    for (int i = 1; i <= kOwlFrames; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "Noctelle1_Play_crop.%04d.png", i);
        owlFrames.push_back(frames.spriteFrameByName(name));
    }
    eng::Animation* anim = eng::Animation::createWithSpriteFrames(owlFrames, kOwlFrameTime);
    anim->setRestoreOriginalFrame(true);
    // Kept for owlLoop(), which must wait at least this long between rounds: 36 frames of 0.04 s
    // make 1.44 s.
    owlAnimLength_ = anim->duration();
    eng::AnimationCache::instance().addAnimation(anim, kOwlAnim);
    eng::Sprite* owl = eng::Sprite::createWithSpriteFrameName("Noctelle1_Play_crop.0001.png");
    // An empty sprite replaces a missing first frame, so owl_ can be used from here on without a
    // test.
    owl_ = owl ? owl : eng::Sprite::create();
    owl_->setPosition(568, 295);
    contentRoot_->addChild(owl_, -1);
    // Called last because it needs the sprite, the stored length and the cached animation.
    owlLoop();

    // The play picture pulses once everything is in.
    scheduleOnce(
        "pulsePlay",
        [this](float) {
            // Swings between 0.9 and 1.1 of full size, one second for a full cycle. It waits for
            // kToggleDelay so that it does not disturb the entrance of the same sprite.
            playForeground_->runAction(eng::RepeatForever::create(
                eng::Sequence::create({eng::ScaleTo::create(0.5f, 0.9f), eng::ScaleTo::create(0.5f, 1.1f)})));
        },
        kToggleDelay);

    // The sound toggle: the half shown is the one that switches to the other state.
    soundOn_ = Button::buttonWithImage(
        "GFX/InGame/bt_son_on", this, [this](eng::Ref*) { enableSound(); }, false, eng::Vec2(56, 70));
    soundOff_ = Button::buttonWithImage(
        "GFX/InGame/bt_son_off", this, [this](eng::Ref*) { disableSound(); }, false, eng::Vec2(56, 70));
    if (soundOn_) addChild(soundOn_);
    if (soundOff_) addChild(soundOff_);
    // The saved setting goes through the same two methods as a tap, which bring the sound state
    // and the visible half into line. Only the half left visible gets an entrance.
    if (eng::SettingsStore::instance().getBool("soundIsDisabled")) {
        disableSound();
        Singleton::animateIn(soundOn_, 6, kToggleDelay);
    } else {
        enableSound();
        Singleton::animateIn(soundOff_, 6, kToggleDelay);
    }
}

void MainMenuScene::createExitScreen() {
    exitScreen_ = sprite("GFX/Common/bg_common.png");
    // Built once and parked off screen; showExitScreen() and hideExitScreen() merely move it.
    exitScreen_->setPosition(kOffScreen);
    addChild(exitScreen_);
    exitScreen_->addChild(label(text("menuExitTitle"), 80, eng::Vec2(568, 550)));
    exitScreen_->addChild(label(text("menuExitText"), 60, eng::Vec2(568, 340)));
    struct Answer {
        const char* key;
        eng::Vec2 position;
        void (MainMenuScene::*action)();
    };
    const Answer answers[] = {{"menuExitYes", {284, 140}, &MainMenuScene::exitGame},
                              {"menuExitNo", {852, 140}, &MainMenuScene::hideExitScreen}};
    for (const Answer& a : answers) {
        eng::Label* l = label(text(a.key), 60, a.position);
        exitScreen_->addChild(l);
        // Copied out of the table because the button callback runs long after the local array is
        // gone.
        auto action = a.action;
        Button* hit = Button::buttonWithImage(
            kBlank, this, [this, action](eng::Ref*) { (this->*action)(); }, false, a.position);
        if (!hit) continue;
        // The blank picture is stretched to the size of the text, so each answer can be touched
        // over its whole label, however long the translation is.
        hit->setScaleX(l->getContentSize().width);
        hit->setScaleY(l->getContentSize().height);
        exitScreen_->addChild(hit);
    }
}

void MainMenuScene::owlLoop() {
    if (eng::Animation* anim = eng::AnimationCache::instance().animationByName(kOwlAnim))
        if (eng::Animate* play = eng::Animate::create(anim)) owl_->runAction(play);
    // The pause includes the length of the animation, so a round ends before the next begins. With
    // 1.44 s of animation and 1 to 3 s extra, the owl starts again after 2.44, 3.44 or 4.44 s.
    const float pause = owlAnimLength_ + float(eng::random32() % 3 + 1);
    // Each round schedules the next one through an action on the layer, so the loop needs starting
    // only once. A second call from elsewhere would set up a second chain beside it.
    runAction(
        eng::Sequence::create({eng::DelayTime::create(pause), eng::CallFunc::create([this] { owlLoop(); })}));
}

// With the sound on, the half that stays visible is the one that turns it off. The null tests
// allow for a button that could not be made.
void MainMenuScene::enableSound() {
    Singleton::setSoundDisabled(false);
    if (soundOff_) soundOff_->setIsVisible(true);
    if (soundOn_) soundOn_->setIsVisible(false);
}

void MainMenuScene::disableSound() {
    Singleton::setSoundDisabled(true);
    if (soundOn_) soundOn_->setIsVisible(true);
    if (soundOff_) soundOff_->setIsVisible(false);
}

void MainMenuScene::changeScene(eng::Ref* sender) {
    // The exit screen blocks navigation here as well as by moving the buttons away.
    if (exitShown_) return;
    ButtonItem* item = senderItem(sender);
    if (!item) return;
    const int target = item->getIntParam();
    // Only the tutorial and the world selector end the music. For the other destinations it plays
    // on, and init() finds it still playing on return and does not restart it.
    if (target == SceneIdTutorial || target == SceneIdWorldSelector)
        eng::SoundEngine::shared().stopBackgroundMusic();
    LoadingScene::goToScene(SceneIdMainMenu, target);
}

void MainMenuScene::startNormalMode(eng::Ref* sender) {
    if (exitShown_) return;
    // Set before changeScene(), which leaves the screen. The destination still comes from the
    // sender's parameter, here the world selector.
    Singleton::getInstance()->setDebugMode(false);
    changeScene(sender);
}

void MainMenuScene::startTuto(eng::Ref* sender) {
    // Nothing is touched while the exit screen is up.
    if (exitShown_) return;
    // The check above comes first so that a refused touch leaves the shared state untouched.
    // Tutorial id, level file and mode are all in place before the scene changes.
    Singleton* state = Singleton::getInstance();
    state->setCurrentTutoId(1);
    state->setLevelXML("M00_01.xml");
    state->setDebugMode(false);
    changeScene(sender);
}

void MainMenuScene::exitGame() {
    eng::Director::instance().end();
}

void MainMenuScene::showExitScreen() {
    exitScreen_->setPosition(568, 320);
    // The menu is moved away and not just covered, so its buttons are no longer under the finger.
    contentRoot_->setPosition(kOffScreen);
    exitShown_ = true;
}

void MainMenuScene::hideExitScreen() {
    exitScreen_->setPosition(kOffScreen);
    // The origin is the position createScene() gave this node; the two must stay equal or the menu
    // would come back displaced.
    contentRoot_->setPosition(0, 0);
    exitShown_ = false;
}

void MainMenuScene::keyBackClicked() {
    // The back key switches the exit screen on and off. It does not quit by itself: only the "yes"
    // answer calls exitGame().
    if (exitShown_)
        hideExitScreen();
    else
        showExitScreen();
}

void MainMenuScene::onEnter() {
    eng::Layer::onEnter();
    eng::DriverHooks::instance().registerStateProvider(className(), [this] { return stateJson(); });
}

void MainMenuScene::onExit() {
    // The callback registered in onEnter() points to this layer, so it has to be removed before
    // the layer can go away.
    eng::DriverHooks::instance().unregisterStateProvider(className());
    eng::SoundEngine& sound = eng::SoundEngine::shared();
    // Effects are silenced before the two files are unloaded. The music is not touched, which lets
    // it continue into the friends and options screens.
    sound.stopAllEffects();
    sound.unloadEffect(kShockSound);
    sound.unloadEffect(kPanelSound);
    eng::Layer::onExit();
}

std::string MainMenuScene::stateJson() const {
    return JsonObject()
        .flag("ExitShown", exitShown_)
        .flag("SoundIsDisabled", eng::SettingsStore::instance().getBool("soundIsDisabled"))
        .flag("SoundOnVisible", soundOn_ && soundOn_->isVisible())
        .flag("SoundOffVisible", soundOff_ && soundOff_->isVisible())
        .done();
}

} // namespace noctelle
