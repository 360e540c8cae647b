// Test set-up for memory across screens: the shipped content as resource root (the game's own
// levels, sheets and pictures), a fresh writable folder and settings store, recording sound and
// host bridge, the world catalogue, and helpers that walk the game from screen to screen through
// the loading scene and play a level with real touches.
#pragma once
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "content/ContentPaths.h"
#include "content/GB2ShapeCache.h"
#include "content/LevelData.h"
#include "content/WorldReader.h"
#include "content/WorldTable.h"
#include "core/AppDelegate.h"
#include "core/LoadingScene.h"
#include "core/Singleton.h"
#include "engine/AnimationCache.h"
#include "engine/Application.h"
#include "engine/AutoreleasePool.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "engine/SoundEngine.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "game/GameElement.h"
#include "game/GameScene.h"
#include "platform/HostBridge.h"
#include "platform/RecordingHostBridge.h"

namespace noctelle {

class PerfTest : public ::testing::Test {
  protected:
    // A scene id with no screen: the loading scene purges and then stays, so what is left in the
    // caches is what the game keeps between two screens.
    static constexpr int kNoScreen = 99;

    void SetUp() override {
        char tmpl[] = "/tmp/noctelle-perf-XXXXXX";
        const char* d = mkdtemp(tmpl);
        ASSERT_NE(d, nullptr);
        dir = std::string(d) + "/";
        eng::Director::instance().reset();
        eng::FileUtils::instance().setWritablePath(dir);
        eng::FileUtils::instance().setResourceRoot(NOCTELLE_SOURCE_ASSETS);
        eng::Application::setLanguageOverride("en");
        ASSERT_TRUE(eng::SettingsStore::instance().open(dir + "settings.db"));
        eng::SoundEngine::install(std::make_unique<eng::RecordingSoundEngine>());
        HostBridge::install(std::make_unique<RecordingHostBridge>());
        AppDelegate::installScreens();
        Singleton::destroyInstance();
        WorldTable::end();
        GB2ShapeCache::sharedGB2ShapeCache()->reset();
        eng::seedRandom(7);
        WorldTable::sharedWorldTable()->emptyWorldTable();
        if (readWorldsListXML()) {
            WorldTable* t = WorldTable::sharedWorldTable();
            for (int i = 0; i < t->getWorldsCount(); ++i)
                readWorldsXML(t->getWorldAtIndex(i)->getWorldXMLName());
        }
        state()->setGameMode(GameModeNormal);
    }
    void TearDown() override {
        eng::Director::instance().reset();
        eng::AutoreleasePool::instance().drain();
        Singleton::destroyInstance();
        WorldTable::end();
        GB2ShapeCache::sharedGB2ShapeCache()->reset();
        eng::SettingsStore::instance().close();
        HostBridge::install(nullptr);
        eng::SoundEngine::install(nullptr);
        eng::Application::setLanguageOverride("");
        std::system(("rm -rf '" + dir + "'").c_str());
    }

    static Singleton* state() { return Singleton::getInstance(); }

    // The shipped levels, the one with the most placed elements first.
    static std::vector<std::string> shippedLevels() {
        const std::string folder =
            std::string(NOCTELLE_SOURCE_ASSETS) + "/" + kContentGroup + "/XMLDatas/Levels";
        std::vector<std::pair<int, std::string>> found;
        if (DIR* d = opendir(folder.c_str())) {
            while (dirent* e = readdir(d)) {
                std::string n = e->d_name;
                LevelData level;
                if (n.size() > 4 && n.compare(n.size() - 4, 4, ".xml") == 0 && readLevelData(n, level))
                    found.emplace_back(-static_cast<int>(level.elements.size()), n);
            }
            closedir(d);
        }
        std::sort(found.begin(), found.end());
        std::vector<std::string> out;
        for (auto& f : found)
            out.push_back(f.second);
        return out;
    }

    static void steps(int n) {
        for (int i = 0; i < n; ++i)
            eng::Director::instance().step(1.f / 60.f);
    }
    // Leaves the current screen for `to` the way the game does and runs the loading scene's
    // tick: for a real screen it is then on stage, for kNoScreen the loading scene stays.
    static void goTo(int to) {
        LoadingScene::goToScene(state()->getNextSceneId(), to);
        steps(9);
    }
    static void openLevel(const std::string& level) {
        state()->setLevelXML(level);
        goTo(3);
    }
    static GameScene* levelOnStage() {
        eng::Scene* s = eng::Director::instance().runningScene();
        if (!s) return nullptr;
        for (eng::Node* n : s->getChildren())
            if (auto* g = dynamic_cast<GameScene*>(n)) return g;
        return nullptr;
    }
    // Throws the waiting apple up and forward with real touches, then lets it fly.
    static void throwApple(GameScene* s) {
        ASSERT_NE(s, nullptr);
        eng::Director& d = eng::Director::instance();
        const eng::Vec2 a = s->ElementLayer->getPosition() + s->PlayerTouchZone->getPosition();
        const eng::Vec2 pull(s->ProjectileRight ? 200.f : -200.f, 130.f);
        d.queueTouch(eng::TouchPhase::Began, 0, a);
        steps(1);
        for (int i = 1; i <= 8; ++i) {
            d.queueTouch(eng::TouchPhase::Moved, 0, a + pull * (i / 8.f));
            steps(1);
        }
        d.queueTouch(eng::TouchPhase::Ended, 0, a + pull);
        steps(120);
    }

    // Every node of a tree, the root first.
    static void walk(eng::Node* n, std::vector<eng::Node*>& out) {
        if (!n) return;
        out.push_back(n);
        for (eng::Node* c : n->getChildren())
            walk(c, out);
    }

    std::string dir;
};

} // namespace noctelle
