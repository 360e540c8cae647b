// Test set-up for the level scene: the small level asset tree of tests/fixtures/game/level as
// resource root, a fresh writable folder and settings store, recording sound engine and host
// bridge, a new Singleton in normal play, and a helper that opens a level as the loading scene
// does.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "content/GB2ShapeCache.h"
#include "content/WorldTable.h"
#include "core/Singleton.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Random.h"
#include "engine/SettingsStore.h"
#include "game/GameElement.h"
#include "game/GameScene.h"
#include "tests/support/GameSandbox.h"

namespace noctelle {

class LevelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Director::instance().reset();
        ASSERT_NO_FATAL_FAILURE(sandbox_.open("level", fixtures()));
        dir = sandbox_.dir + "/";
        sound = sandbox_.sound;
        host = sandbox_.host;
        GB2ShapeCache::sharedGB2ShapeCache()->reset();
        eng::seedRandom(7);
        state()->setGameMode(GameModeNormal);
        state()->setWorldXML("World_02.xml");
    }
    void TearDown() override {
        scene_.reset();
        sandbox_.close();
        GB2ShapeCache::sharedGB2ShapeCache()->reset();
        eng::Director::instance().reset();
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
            if (img.size() >= image.size() &&
                img.compare(img.size() - image.size(), image.size(), image) == 0)
                return s->Elements[i];
        }
        return nullptr;
    }

    std::string dir;
    eng::RecordingSoundEngine* sound = nullptr;
    RecordingHostBridge* host = nullptr;
    eng::Ptr<GameScene> scene_;

  private:
    GameSandbox sandbox_;
};

} // namespace noctelle
