#include "core/AppDelegate.h"

#include "content/ContentPaths.h"
#include "content/GameConstants.h"
#include "content/WorldReader.h"
#include "content/WorldTable.h"
#include "core/LoadingScene.h"
#include "core/Singleton.h"
#include "core/Splash2Scene.h"
#include "core/StateJson.h"
#include "debug/DebugElementsScene.h"
#include "debug/DebugLevelSelectorScene.h"
#include "debug/DebugWorldSelectorScene.h"
#include "debug/GroupSelectScene.h"
#include "engine/Director.h"
#include "engine/DriverHooks.h"
#include "engine/MenuItemFont.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "engine/SoundEngine.h"
#include "game/EndGameScene.h"
#include "game/GameScene.h"
#include "platform/AchievementInterface.h"
#include "platform/AnalyticsInterface.h"
#include "platform/ChartBoostInterface.h"
#include "ui/AboutScene.h"
#include "ui/FriendsScene.h"
#include "ui/LevelSelectorScene.h"
#include "ui/MainMenuScene.h"
#include "ui/OptionsScene.h"
#include "ui/WorldSelectorScene.h"

namespace noctelle {

namespace {

struct KnownScreen {
    float width, height;
    ScreenClass screenClass;
};

// Checked in this order; any other size is class 3, phone-like.
const KnownScreen kKnownScreens[] = {
    {1024, 768, {1, 2}},
    {2048, 1536, {2, 2}},
    {1136, 640, {5, 1}},
    {960, 640, {4, 1}},
};

// Which tutorial sequence a tutorial level file starts.
int tutoIdForLevel(const std::string& file) {
    if (file == "M00_03.xml") return 2;
    if (file == "M00_02.xml") return 3;
    return 1;
}

// The one table from scene ids to screens (the level scene's two ids first set GameMode).
eng::Scene* screenOf(int id) {
    Singleton* state = Singleton::getInstance();
    switch (id) {
    case SceneIdMainMenu:
        return MainMenuScene::scene();
    case SceneIdLevelSelector:
        return LevelSelectorScene::scene();
    case SceneIdLevel:
        state->setGameMode(GameModeNormal);
        return GameScene::scene();
    case SceneIdWorldSelector:
        return WorldSelectorScene::scene();
    case SceneIdResults:
        return EndGameScene::scene();
    case SceneIdDebugElements:
        return DebugElementsScene::scene();
    case SceneIdGroupSelect:
        return GroupSelectScene::scene();
    case SceneIdDebugWorlds:
        return DebugWorldSelectorScene::scene();
    case SceneIdDebugLevels:
        return DebugLevelSelectorScene::scene();
    case SceneIdFriends:
        return FriendsScene::scene();
    case SceneIdAbout:
        return LaNoctelleScene::scene();
    case SceneIdOptions:
        return OptionsScene::scene();
    case SceneIdTutorial:
        state->setGameMode(GameModeTutorial);
        return GameScene::scene();
    case SceneIdSplash:
        return Splash2Scene::scene();
    default:
        return nullptr;
    }
}

} // namespace

void AppDelegate::installScreens() {
    LoadingScene::setScreenTable(screenOf);
}

ScreenClass AppDelegate::screenClassForFrameSize(const eng::Size& frame) {
    for (const KnownScreen& k : kKnownScreens) {
        bool landscape = frame.width == k.width && frame.height == k.height;
        bool portrait = frame.width == k.height && frame.height == k.width;
        if (landscape || portrait) return k.screenClass;
    }
    return {3, 1};
}

bool AppDelegate::applicationDidFinishLaunching() {
    eng::Director& director = eng::Director::instance();
    // The host has attached its view (window or headless frame) before calling us. Every scene
    // is laid out in 1136 x 640 and fitted whole ("show all") into the view.
    director.setDesignSize(eng::Size(kDesignWidth, kDesignHeight));

    ScreenClass screen = screenClassForFrameSize(director.getFrameSize());
    Singleton* state = Singleton::getInstance(); // first use: texts loaded, sound setting applied
    // Launched again in the same process (the host made its activity anew, as after a change of
    // the device's language): the game state lived on, but the sound engine is a new one, which
    // must hear the player's setting too, and the texts follow the language of now.
    Singleton::setSoundDisabled(eng::SettingsStore::instance().getBool("soundIsDisabled"));
    const int language = languageFromCode(eng::Application::currentLanguage());
    if (language != state->getLangue()) {
        state->setLangue(language);
        state->initLocalizedString(language);
    }
    // A start opens no level: thrower settings kept for a restart of the last run stay with it.
    state->setIGInitAccessoriesDatas(false);
    state->cleanAccessoriesDatas();
    state->setDeviceID(screen.deviceId);
    state->setDeviceType(screen.deviceType);

    director.setAnimationInterval(1.0 / 60.0);
    // The engine draws flat quads in tree order: there is no depth test to switch off.

    AnalyticsInterface* analytics = AnalyticsInterface::SharedAnalytics();
    analytics->startAnalytics();
    analytics->logAnalyticEvent("LAUNCH_LaunchSESSION");
    ChartBoostInterface::sharedChartBoostInterface()->startChartboost();
    AchievementInterface::sharedAchievements()->initAchievement();

    state->setGroupName(kContentGroup);
    // Plain text buttons use the game's font like every other label.
    eng::MenuItemFont::setDefaultFontName(kFont);
    installScreens();
    registerDriverHooks();
    director.runWithScene(Splash2Scene::scene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    eng::Director::instance().stopAnimation();
    eng::SoundEngine::shared().pauseBackgroundMusic();
    eng::SoundEngine::shared().pauseAllEffects();
}

// A level on stage behind its pause overlay keeps its music and sounds paused until the player
// resumes it.
static bool levelPaused() {
    eng::Scene* scene = eng::Director::instance().runningScene();
    if (!scene) return false;
    for (eng::Node* child : scene->getChildren())
        if (auto* level = dynamic_cast<GameScene*>(child)) return level->PauseShown;
    return false;
}

void AppDelegate::applicationWillEnterForeground() {
    eng::Director::instance().startAnimation();
    if (levelPaused()) return;
    eng::SoundEngine::shared().resumeBackgroundMusic();
    eng::SoundEngine::shared().resumeAllEffects();
}

void AppDelegate::registerDriverHooks() {
    eng::DriverHooks& hooks = eng::DriverHooks::instance();
    hooks.registerStateProvider("singleton", [] { return singletonStateJson(); });
    hooks.setTextHook([](const std::string& key) { return localizedTextJson(key); });
    hooks.setGotoHook([](int id) { return gotoScene(id); });
    hooks.setOpenLevelHook([](const std::string& file, bool tutorial) { return openLevel(file, tutorial); });
}

std::string AppDelegate::gotoScene(int sceneId) {
    // The screen on stage is the one the last change asked for.
    LoadingScene::goToScene(Singleton::getInstance()->getNextSceneId(), sceneId);
    return "";
}

std::string AppDelegate::openLevel(const std::string& levelFile, bool tutorial) {
    if (levelFile.empty()) return "no level file name";
    Singleton* state = Singleton::getInstance();
    // Asked before the boot scene has read the catalogue (on the very first frames): read it now,
    // with a first run's progress, or the level would be played in no world and unlock nothing.
    if (!state->getInitDatasDone())
        Splash2Scene::loadGameDatas(!eng::SettingsStore::instance().getBool("InitDatasDone"));
    // The world that lists the level becomes the selected one, as after the world selector; a
    // level no world lists (a designer's file) keeps the selected world.
    WorldTable* table = WorldTable::sharedWorldTable();
    for (int i = 0; i < table->getWorldsCount(); ++i) {
        WorldObject* w = table->getWorldAtIndex(i);
        if (w->getIndexOfLevel(levelFile) >= 0) {
            state->setSelectedWorldID(w->getWorldID());
            state->setWorldXML(w->getWorldXMLName());
            break;
        }
    }
    state->setLevelXML(levelFile);
    state->setDebugMode(false);
    if (tutorial) state->setCurrentTutoId(tutoIdForLevel(levelFile));
    eng::SoundEngine::shared().stopBackgroundMusic();
    LoadingScene::goToScene(state->getNextSceneId(), tutorial ? SceneIdTutorial : SceneIdLevel);
    return "";
}

std::unique_ptr<eng::Application> createGameApplication() {
    return std::make_unique<AppDelegate>();
}

} // namespace noctelle
