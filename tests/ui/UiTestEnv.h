// Test set-up of the widget and scene-flow tests: the core test environment (settings store,
// recording sound engine and host bridge, fresh Singleton) plus a fresh director and a resource
// root holding the ui fixture tree, tiny pictures written for the test and the game font.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/DriverHooks.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "tests/core/CoreTestEnv.h"
#include "tests/engine/EngineTestSupport.h"

namespace noctelle {

class UiTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        eng::Director::instance().reset();
        root = dir + "/res";
        std::string cmd = "cp -r '" + std::string(NOCTELLE_FIXTURES) + "/ui' '" + root + "' && cp '" +
                          NOCTELLE_SOURCE_ASSETS + "/BradBunR.ttf' '" + root + "/'" + " && mkdir -p '" +
                          root + "/GFX/Common' '" + root + "/GFX/SP2' '" + root + "/GFX/Levels'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        // Three-look button, single-picture button, the two 1-pixel pictures, a level icon.
        for (const char* look : {"_up", "_dw", "_lk"})
            picture(std::string("GFX/Common/bt_a") + look + ".png", 40, 20);
        picture("GFX/Common/bt_single.png", 30, 30);
        picture("GFX/Common/ct_pixel_blank.png", 1, 1);
        picture("GFX/Common/white_pixel.png", 1, 1);
        for (const char* look : {"_up", "_dw", "_lk"})
            picture(std::string("GFX/Levels/icon") + look + ".png", 64, 64);
        eng::FileUtils::instance().setResourceRoot(root);
    }
    void TearDown() override {
        eng::Director::instance().reset();
        eng::DriverHooks::instance().clear();
        eng::SpriteFrameCache::instance().removeSpriteFrames();
        eng::TextureCache::instance().removeAllTextures();
        CoreTest::TearDown();
    }
    void picture(const std::string& name, int w, int h) {
        ASSERT_TRUE(enginetest::writePng(root + "/" + name, w, h)) << name;
    }
    // The splash pictures of the boot scene.
    void splashPictures() {
        picture("Default-568h@2x.png", 64, 114);
        for (const char* p : {"GFX/SP2/SP2.png", "GFX/SP2/SP3.png", "GFX/SP2/SP3_title_en.png"})
            picture(p, 114, 64);
    }
    static void frames(int n) { enginetest::steps(n); }
    // A scene on stage holding the given nodes (one step).
    static eng::Scene* stage(std::initializer_list<eng::Node*> nodes) {
        eng::Scene* s = eng::Scene::create();
        for (eng::Node* n : nodes)
            s->addChild(n);
        eng::Director::instance().runWithScene(s);
        frames(1);
        return s;
    }
    static void touch(eng::TouchPhase phase, int id, float x, float y) {
        eng::Director::instance().queueTouch(phase, id, eng::Vec2(x, y));
    }
    // The first child of the running scene (the screen's layer), or nullptr.
    static eng::Node* screenLayer() {
        eng::Scene* s = eng::Director::instance().runningScene();
        if (!s || s->getChildrenCount() == 0) return nullptr;
        return s->getChildren().front();
    }
    static std::string screenClass() {
        eng::Node* l = screenLayer();
        return l ? l->className() : "";
    }
    int clicks() const { return static_cast<int>(sound->files("playEffect").size()); }

    std::string root;
};

} // namespace noctelle
