// Test set-up for the level scene: the small level asset tree of tests/fixtures/game/level as
// resource root, a fresh writable folder and settings store, recording sound engine and host
// bridge, a new Singleton in normal play, and a helper that opens a level as the loading scene
// does.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "content/GB2ShapeCache.h"
#include "content/WorldTable.h"
#include "core/Singleton.h"
#include "engine/Application.h"
#include "engine/AutoreleasePool.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Random.h"
#include "engine/SettingsStore.h"
#include "engine/SoundEngine.h"
#include "game/GameElement.h"
#include "game/GameScene.h"
#include "platform/HostBridge.h"
#include "platform/RecordingHostBridge.h"

namespace noctelle {

class LevelTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/noctelle-level-XXXXXX";
        const char* d = mkdtemp(tmpl);
        ASSERT_NE(d, nullptr);
        dir = std::string(d) + "/";
        eng::Director::instance().reset();
        eng::FileUtils::instance().setWritablePath(dir);
        eng::FileUtils::instance().setResourceRoot(fixtures());
        eng::Application::setLanguageOverride("en");
        ASSERT_TRUE(eng::SettingsStore::instance().open(dir + "settings.db"));
        sound = new eng::RecordingSoundEngine();
        eng::SoundEngine::install(std::unique_ptr<eng::SoundEngine>(sound));
        host = new RecordingHostBridge();
        HostBridge::install(std::unique_ptr<HostBridge>(host));
        Singleton::destroyInstance();
        WorldTable::end();
        GB2ShapeCache::sharedGB2ShapeCache()->reset();
        eng::seedRandom(7);
        state()->setGameMode(GameModeNormal);
        state()->setWorldXML("World_02.xml");
    }
    void TearDown() override {
        scene_.reset();
        eng::AutoreleasePool::instance().drain();
        Singleton::destroyInstance();
        WorldTable::end();
        GB2ShapeCache::sharedGB2ShapeCache()->reset();
        eng::SettingsStore::instance().close();
        HostBridge::install(nullptr);
        eng::SoundEngine::install(nullptr);
        eng::Application::setLanguageOverride("");
        eng::Director::instance().reset();
        std::system(("rm -rf '" + dir + "'").c_str());
    }

    static std::string fixtures() { return std::string(NOCTELLE_FIXTURES) + "/game/level"; }
    static Singleton* state() { return Singleton::getInstance(); }
    static eng::SettingsStore& store() { return eng::SettingsStore::instance(); }

    // Builds the level scene for `level` (kept alive until the end of the test).
    GameScene* open(const std::string& level) {
        state()->setLevelXML(level);
        scene_ = GameScene::create();
        return scene_.get();
    }
    // The scene's element whose picture file name is `image`, the first from index `from`.
    static GameElement* elementWithImage(GameScene* s, const std::string& image, size_t from = 0) {
        for (size_t i = from; i < s->Elements.size(); ++i) {
            const std::string& img = s->Elements[i]->getGEImg();
            if (img.size() >= image.size() && img.compare(img.size() - image.size(), image.size(), image) == 0)
                return s->Elements[i];
        }
        return nullptr;
    }

    std::string dir;
    eng::RecordingSoundEngine* sound = nullptr;
    RecordingHostBridge* host = nullptr;
    eng::Ptr<GameScene> scene_;
};

} // namespace noctelle
