// GameScene's creation: scene graph and constants, shared animations, HUD and sound toggle, the
// start of play in normal and tutorial mode, the level's sounds, leaving the stage, the state view.
#include <gtest/gtest.h>

#include <algorithm>

#include "LevelTestEnv.h"
#include "engine/AnimationCache.h"
#include "engine/DriverHooks.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "ui/Button.h"

namespace noctelle {
namespace {

// Creates scenes under different game states, stored settings and level files, and checks what
// stands ready before any touch. Game state and settings are filled in before open(), because the
// scene takes them into account while it is being created. Nodes that are not in use are parked at
// (-4000, -4000), so many checks tell shown from hidden by position as well as by visibility.
// Sound calls are read back from the fixture's record of file names, and the last tests follow the
// level's teardown and the state text it reports.
class GameSceneSetupTest : public LevelTest {
  protected:
    // True only for an exact match of the whole path.
    bool has(const std::vector<std::string>& files, const std::string& f) {
        return std::find(files.begin(), files.end(), f) != files.end();
    }
};

TEST_F(GameSceneSetupTest, SceneGraphAndConstants) {
    // Leftovers from an earlier level are planted first; with untouched state the checks after
    // open() could pass without any reset. The bonus count goes back to -1, the other counts to 0.
    state()->setIGBonusCount(7);
    state()->setIGPointsCount(99);
    state()->setNewLevelUnlocked(true);
    GameScene* s = open("defaults.xml");
    EXPECT_EQ(state()->getIGBonusCount(), -1);
    EXPECT_EQ(state()->getIGPointsCount(), 0);
    EXPECT_EQ(state()->getIGStarsCount(), 0);
    EXPECT_FALSE(state()->getNewLevelUnlocked());

    EXPECT_EQ(s->HudLayer->getParent(), s);
    EXPECT_EQ(s->HudLayer->getZOrder(), 5);
    EXPECT_EQ(s->WorldRoot->getParent(), s);
    EXPECT_EQ(s->WorldRoot->getZOrder(), 0);
    EXPECT_EQ(s->ElementLayer->getParent(), s->WorldRoot.get());
    EXPECT_EQ(s->PauseOverlay->getZOrder(), 10);
    EXPECT_EQ(s->TutoLayer->getZOrder(), 8);

    const eng::Vec2 off(-4000.f, -4000.f);
    for (eng::Sprite* n :
         {s->LastShotArrow.get(), s->AimingArrow.get(), s->PlayerBody.get(), s->PlayerFixedFoot.get(),
          s->LastShotGauge.get(), s->PowerGauge.get(), s->AccessoryPanel.get(), s->PauseOverlay.get(),
          s->TutoLayer.get(), s->TutoFinger.get()})
        EXPECT_EQ(n->getPosition(), off);
    EXPECT_EQ(s->LastShotArrow->getOpacity(), 0);
    // 102 of 255 is an opacity of 40 percent.
    EXPECT_EQ(s->LastShotGauge->getOpacity(), 102);
    // The gauge shows its fill through the width of its texture rectangle, so width 0 is an empty
    // gauge that keeps its height of 25.
    EXPECT_EQ(s->PowerGauge->getTextureRect().size, eng::Size(0.f, 25.f));
    EXPECT_EQ(s->OffScreenMarker->getRotation(), -90.f);
    EXPECT_EQ(s->PlayerTouchZone->getScale(), 200.f);
    // Opacity 0 keeps the zone out of sight while the node still has a position and a scale.
    EXPECT_EQ(s->PlayerTouchZone->getOpacity(), 0);
    EXPECT_EQ(s->PlayerThrowFoot->getParent(), s->PlayerBody.get());

    EXPECT_EQ(s->PowerColours[0], eng::Color3B(63, 212, 244));
    EXPECT_EQ(s->PowerColours[9], eng::Color3B(251, 77, 42));
    EXPECT_FLOAT_EQ(s->GaugeScale, 0.49285713f);
    EXPECT_EQ(s->ShotsUsed, 0);
    EXPECT_EQ(s->TouchMode, -1);
    EXPECT_EQ(s->SelectedElementIndex, -1);
    EXPECT_EQ(s->LastTouch, off);
    EXPECT_TRUE(s->TouchAllowed);
    EXPECT_TRUE(s->isTouchEnabled());
    EXPECT_FALSE(s->isSwallowsTouches());
    EXPECT_TRUE(s->isKeypadEnabled());

    // Frame counts by cache name. At 0.04 seconds a frame, 8 frames last 0.32 seconds and 19 last
    // 0.76.
    const std::pair<const char*, size_t> anims[] = {
        {"AppleSparkAnim", 8}, {"SnowBallSparkAnim", 8}, {"AppleExplosionAnim", 19}};
    for (const auto& a : anims) {
        // The cache is one shared instance, so the animations are found by name and not through
        // the scene.
        eng::Animation* anim = eng::AnimationCache::instance().animationByName(a.first);
        ASSERT_NE(anim, nullptr) << a.first;
        EXPECT_EQ(anim->frames().size(), a.second) << a.first;
        EXPECT_FLOAT_EQ(anim->delayPerUnit(), 0.04f);
        EXPECT_TRUE(anim->restoreOriginalFrame());
    }
}

// The scene number a button carries, or -1 when the node is null or no Button. No case below
// expects -1, so a missing button fails the comparison instead of crashing.
int intParam(eng::Node* n) {
    auto* b = dynamic_cast<Button*>(n);
    return b ? b->getButtonItem()->getIntParam() : -1;
}

TEST_F(GameSceneSetupTest, PauseButtonsCarryTheSceneTheyLeadTo) {
    // Restart leads to 3 in normal mode and 13 in the tutorial. The levels button leads to 2, to 1
    // from the tutorial, and to 9 in debug mode.
    struct Case {
        int mode;
        bool debug;
        int restart, levels;
    } cases[] = {
        {GameModeNormal, false, 3, 2}, {GameModeTutorial, false, 13, 1}, {GameModeNormal, true, 3, 9}};
    for (const Case& c : cases) {
        state()->setGameMode(c.mode);
        state()->setDebugMode(c.debug);
        GameScene* s = open("defaults.xml");
        s->buildPauseOverlay(); // made at the first pause
        EXPECT_EQ(intParam(s->RestartButton), c.restart);
        EXPECT_EQ(intParam(s->LevelsButton), c.levels);
        EXPECT_NE(dynamic_cast<Button*>(s->ResumeButton.get()), nullptr);
        // Compares two booleans, so it fails both when the line is missing in a normal run and
        // when it is present in debug mode.
        EXPECT_EQ(s->PauseLevelLine.get() == nullptr, c.debug); // no level line in debug mode
    }
    // Mode and debug flag are not set again, so this scene opens with those of the last case. The
    // values checked here do not depend on the level line, which is absent then.
    GameScene* s = open("defaults.xml");
    s->buildPauseOverlay();
    EXPECT_EQ(s->ResumeButton->getPosition(), eng::Vec2(752.f, 180.f));
    EXPECT_EQ(s->PauseDimmer->getColor(), eng::Color3B(0, 0, 0));
    // 89 of 255 darkens the picture behind by about 35 percent.
    EXPECT_EQ(s->PauseDimmer->getOpacity(), 89);
    EXPECT_EQ(s->TutoTapCatcher->getScaleX(), 1136.f);
    EXPECT_EQ(s->TutoTapCatcher->getPosition(), eng::Vec2(-4000.f, -4000.f));
}

TEST_F(GameSceneSetupTest, StoredSoundSettingDecidesTheStartAndTheToggleStoresIt) {
    // Must be stored before open(), which reads it to choose the starting volumes and the visible
    // button.
    store().setBool("soundIsDisabled", true);
    GameScene* s = open("defaults.xml");
    EXPECT_EQ(sound->getEffectsVolume(), 0.f);
    EXPECT_EQ(sound->getBackgroundMusicVolume(), 0.f);
    // Each button is named after what it does, not after the current state: with the sound off,
    // the button that turns it on is the one to show.
    EXPECT_TRUE(s->SoundOnButton->isVisible());
    EXPECT_FALSE(s->SoundOffButton->isVisible());

    s->enableSound();
    EXPECT_EQ(sound->getEffectsVolume(), 1.f);
    EXPECT_EQ(sound->getBackgroundMusicVolume(), 1.f);
    EXPECT_FALSE(s->SoundOnButton->isVisible());
    EXPECT_TRUE(s->SoundOffButton->isVisible());
    // The default passed is true, so false can only come from a value really stored under the key.
    EXPECT_FALSE(store().getBool("soundIsDisabled", true));

    // Closing and reopening the file makes the next read come from disk and not from memory.
    store().close(); // what was flushed survives
    ASSERT_TRUE(store().open(dir + "settings.db"));
    EXPECT_FALSE(store().getBool("soundIsDisabled", true));
    s->disableSound();
    store().close();
    ASSERT_TRUE(store().open(dir + "settings.db"));
    EXPECT_TRUE(store().getBool("soundIsDisabled"));
}

TEST_F(GameSceneSetupTest, NormalStartShowsCounterIconAndFirstApple) {
    GameScene* s = open("gravity.xml");
    EXPECT_TRUE(s->SimulationRunning);
    // The counter shows apples not yet thrown, the waiting one included: still 5 although one is
    // already beside the owl.
    EXPECT_EQ(s->ProjectileCountLabel->getString(), "5");
    // Stops the test here if there is no icon, since the next lines go through the pointer.
    ASSERT_TRUE(s->AppleIcon);
    EXPECT_TRUE(s->AppleIcon->isVisible());
    EXPECT_EQ(s->AppleIcon->getPosition(), eng::Vec2(56.f, 225.f));
    EXPECT_TRUE(s->TimesSign->isVisible());
    EXPECT_NE(s->getProjectileIndex(), -1);

    // More shots than the level's 5 apples: 5 - 7 would be -2, and the label must read 0.
    s->ShotsUsed = 7; // the counter never goes below zero
    s->updateProjectileCountLabel();
    EXPECT_EQ(s->ProjectileCountLabel->getString(), "0");
}

TEST_F(GameSceneSetupTest, FirstTutorialLevelOpensWithoutAppleCounterOrIcon) {
    state()->setGameMode(GameModeTutorial);
    state()->setCurrentTutoId(1);
    GameScene* s = open("defaults.xml");
    EXPECT_TRUE(s->SimulationRunning);
    // A level's first step is its number times 100 plus 1: level 1 starts at 101 and level 2 at
    // 201.
    EXPECT_EQ(s->TutorialStep, 101);
    EXPECT_EQ(s->getProjectileIndex(), -1);
    EXPECT_FALSE(s->ProjectileReady);
    EXPECT_EQ(s->ProjectileCountLabel->getString(), "");
    // The icon exists but is hidden, so that a later step can show it.
    EXPECT_FALSE(s->AppleIcon->isVisible());
    EXPECT_FALSE(s->TimesSign->isVisible());

    // The same level file with another tutorial number: the apple that now waits is due to the
    // number alone.
    state()->setCurrentTutoId(2);
    GameScene* second = open("defaults.xml");
    EXPECT_EQ(second->TutorialStep, 201);
    EXPECT_NE(second->getProjectileIndex(), -1);
}

// Only the first-boot tutorial hides the pause and sound buttons: a new player who leaves it
// and comes through the menus gets them in every level. What is hidden stays hidden when the
// back key opens and closes the pause overlay.
TEST_F(GameSceneSetupTest, FirstBootTutorialHidesPauseAndSoundButtons) {
    // Both conditions are needed to hide the buttons, so the table runs all four combinations and
    // only the first one hides.
    const struct Case {
        int mode;
        bool firstBootDone, hidden;
    } cases[] = {
        {GameModeTutorial, false, true},
        {GameModeNormal, false, false},
        {GameModeTutorial, true, false},
        {GameModeNormal, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.firstBootDone);
        state()->setGameMode(c.mode);
        store().setBool("FirstBootDone", c.firstBootDone);
        GameScene* s = open("defaults.xml");
        const eng::Vec2 pause = c.hidden ? eng::Vec2(-4000.f, -4000.f) : eng::Vec2(56.f, 590.f);
        // Within this loop the name stands for a position and hides the fixture's sound object.
        // Both sound buttons share the spot because only one of them is visible at a time.
        const eng::Vec2 sound = c.hidden ? eng::Vec2(-4000.f, -4000.f) : eng::Vec2(56.f, 480.f);
        EXPECT_EQ(s->PauseButton->getPosition(), pause);
        EXPECT_EQ(s->SoundOnButton->getPosition(), sound);
        EXPECT_EQ(s->SoundOffButton->getPosition(), sound);
        // The first press opens the pause overlay, the second closes it; the positions are
        // compared again afterwards.
        s->keyBackClicked();
        EXPECT_TRUE(s->PauseShown);
        s->keyBackClicked();
        EXPECT_FALSE(s->PauseShown);
        EXPECT_EQ(s->PauseButton->getPosition(), pause);
        EXPECT_EQ(s->SoundOffButton->getPosition(), sound);
    }
}

TEST_F(GameSceneSetupTest, LevelWithoutOwlNeverStarts) {
    GameScene* s = open("noowl.xml");
    EXPECT_EQ(s->PlayerIndex, -1);
    EXPECT_FALSE(s->SimulationRunning);
    // No icon is made at all here, unlike the first tutorial level, where it exists but is hidden.
    EXPECT_FALSE(s->AppleIcon);
    EXPECT_EQ(s->PlayerTouchZone->getPosition(), eng::Vec2(-4000.f, -4000.f));
}

TEST_F(GameSceneSetupTest, LevelSoundsArePreloadedWithTheWorldMusicAndUnloadedOnExit) {
    // The world table is shared by the whole program, so it is emptied before the two worlds this
    // test relies on are added.
    WorldTable* t = WorldTable::sharedWorldTable();
    t->emptyWorldTable();
    t->addWorld("World_01.xml", 1);
    t->addWorld("World_02.xml", 2);
    GameScene* s = open("defaults.xml");
    std::vector<std::string> pre = sound->files("preloadEffect");
    for (const char* f :
         {"SFX/InGame/noc_snd_toc_1.m4a", "SFX/InGame/noc_snd_toc_4.m4a", "SFX/InGame/noc_snd_launch_3.m4a",
          "SFX/InGame/noc_snd_noctelle_arm.m4a", "SFX/InGame/sfx_renvoi_touch.m4a",
          "SFX/InGame/sfx_renvoi_cran.m4a", "SFX/InGame/sfx_ascenseur.m4a"})
        EXPECT_TRUE(has(pre, f)) << f;
    // Builds the file name from the scene's own choice instead of fixing one. Kind 0 takes an
    // exploanim file and kinds 1 and 2 an explosion file; the index counts from 0 and the files
    // from 1, so index 0 gives number 1.
    const std::string lose =
        s->LoseVariantKind > 0
            ? "SFX/InGame/lose_explosion" + std::to_string(s->LoseVariantIndex + 1) + ".m4a"
            : "SFX/InGame/lose_exploanim" + std::to_string(s->LoseVariantIndex + 1) + ".m4a";
    EXPECT_TRUE(has(pre, lose));
    EXPECT_GE(s->LoseVariantKind, 0);
    EXPECT_LT(s->LoseVariantKind, 3);
    // The index range depends on the kind: 0 to 1 for kind 0, 0 to 4 for the others.
    EXPECT_LT(s->LoseVariantIndex, s->LoseVariantKind ? 5 : 2);
    // The whole list is compared, so a second track started by mistake would fail as well.
    EXPECT_EQ(sound->files("playBackgroundMusic"),
              std::vector<std::string>{"SFX/Mondes/sfx_amb_world02.m4a"});

    // Forgets the calls made during creation, so that what follows comes from onExit() alone. The
    // list of preloaded files was copied before.
    sound->clear();
    s->onExit();
    EXPECT_EQ(sound->files("stopAllEffects").size(), 1u);
    std::vector<std::string> unloaded = sound->files("unloadEffect");
    EXPECT_TRUE(has(unloaded, "SFX/InGame/noc_snd_toc_1.m4a"));
    EXPECT_TRUE(has(unloaded, lose));
    EXPECT_TRUE(sound->files("stopBackgroundMusic").empty()); // the next screen stops the music
    // The pointers are expected to be empty and the lists cleared, so nothing still refers to the
    // bodies once their world is gone.
    EXPECT_FALSE(s->PhysicsWorld);
    EXPECT_FALSE(s->ContactListener);
    EXPECT_TRUE(s->Elements.empty());
    EXPECT_TRUE(s->NuisanceIndexes.empty());
}

TEST_F(GameSceneSetupTest, StateViewListsTheLevelAndItsElements) {
    GameScene* s = open("placement.xml");
    const std::string j = s->stateJson();
    // Position 0 means that the text starts with the level name; the other checks accept their
    // piece anywhere.
    EXPECT_EQ(j.find("{\"LevelName\":\"placement\""), 0u) << j;
    EXPECT_NE(j.find("\"CameraBounds\":[112,1136,640,0]"), std::string::npos) << j;
    // These pieces fix the order of the fields as well as their values, so moving a field in
    // stateJson() breaks them.
    EXPECT_NE(j.find("{\"index\":3,\"GEType\":0,\"x\":712,\"y\":400,"), std::string::npos) << j;
    EXPECT_NE(j.find("\"GEVisible\":false,\"GEPlistName\":\"box\"}"), std::string::npos) << j;
    EXPECT_NE(j.find("\"ProjectileReady\":true"), std::string::npos) << j;
}

TEST_F(GameSceneSetupTest, OnStageTheLevelAnswersTheDriverState) {
    // GameScene::scene() takes no level name, so the choice is passed through the game state.
    state()->setLevelXML("defaults.xml");
    eng::Director& director = eng::Director::instance();
    director.runWithScene(GameScene::scene());
    // A frame has to run before the scene is on stage and answers.
    director.step(1.f / 60.f);
    // Picks the entry named "level" out of all reported state. An empty string means that no one
    // reports a level.
    auto level = [] {
        for (const auto& p : eng::DriverHooks::instance().collectState())
            if (p.first == "level") return p.second;
        return std::string();
    };
    EXPECT_EQ(level().find("{\"LevelName\":\"defaults\""), 0u);
    // The change of scene takes effect during the next step; after it, the old level must no
    // longer answer.
    director.replaceScene(eng::Scene::create());
    director.step(1.f / 60.f);
    EXPECT_EQ(level(), "");
}

} // namespace
} // namespace noctelle
