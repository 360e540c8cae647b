#include <gtest/gtest.h>

#include "core/LoadingScene.h"
#include "core/Singleton.h"
#include "engine/Label.h"
#include "engine/PicturePreload.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"
#include "tests/ui/UiTestEnv.h"

namespace noctelle {
namespace {

class LoadingSceneTest : public UiTest {
  protected:
    // A screen change from the main menu to `id`, up to the frame before the 0.1 s tick.
    void leaveFor(int id) {
        LoadingScene::goToScene(1, id);
        frames(5);
        ASSERT_EQ(screenClass(), "LoadingScene");
    }
};

TEST_F(LoadingSceneTest, ShowsBlackBackgroundAndLoadingText) {
    leaveFor(1);
    eng::Node* layer = screenLayer();
    eng::Sprite* black = nullptr;
    eng::Label* text = nullptr;
    for (eng::Node* n : layer->getChildren()) {
        if (auto* l = dynamic_cast<eng::Label*>(n))
            text = l;
        else if (auto* s = dynamic_cast<eng::Sprite*>(n))
            black = s;
    }
    ASSERT_NE(black, nullptr);
    EXPECT_NE(black->imageName().find("GFX/Common/white_pixel.png"), std::string::npos);
    EXPECT_EQ(black->getZOrder(), -5);
    EXPECT_EQ(black->getPosition(), eng::Vec2(568, 320));
    EXPECT_EQ(black->getScaleX(), 1136);
    EXPECT_EQ(black->getScaleY(), 640);
    EXPECT_EQ(black->getColor(), eng::Color3B(0, 0, 0));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "Loading...");
    EXPECT_EQ(text->getFontSize(), 50);
    EXPECT_EQ(text->getPosition(), eng::Vec2(568, 320));
    EXPECT_EQ(text->getColor(), eng::Color3B(255, 255, 255));
}

TEST_F(LoadingSceneTest, BuildsTheScreenOfEverySceneId) {
    struct Case {
        int id;
        const char* screen; // layer class
        int gameMode;       // after the change; 0 = untouched
    } cases[] = {
        {1, "MainMenuScene", 0},
        {2, "LevelSelectorScene", 0},
        {3, "GameScene", GameModeNormal},
        {4, "WorldSelectorScene", 0},
        {5, "EndGameScene", 0},
        {6, "DebugElementsScene", 0},
        {7, "GroupSelectScene", 0},
        {8, "DebugWorldSelectorScene", 0},
        {9, "DebugLevelSelectorScene", 0},
        {10, "FriendsScene", 0},
        {11, "LaNoctelleScene", 0},
        {12, "OptionsScene", 0},
        {13, "GameScene", GameModeTutorial},
        {14, "Splash2Scene", 0},
        {0, "LoadingScene", 0},
        {15, "LoadingScene", 0},
    };
    Singleton* state = Singleton::getInstance();
    state->setLevelXML("M01_01.xml");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The opposite mode, so that each level id has to set its own.
        state->setGameMode(c.gameMode == GameModeNormal ? GameModeTutorial : GameModeNormal);
        const int modeBefore = state->getGameMode();
        leaveFor(c.id);
        EXPECT_EQ(state->getPreviousSceneId(), 1);
        EXPECT_EQ(state->getNextSceneId(), c.id);
        frames(1); // the 0.1 s tick
        frames(1); // the new screen on stage
        EXPECT_EQ(screenClass(), c.screen);
        EXPECT_EQ(state->getGameMode(), c.gameMode ? c.gameMode : modeBefore);
        if (c.id == 0 || c.id == 15) {
            frames(30);
            EXPECT_EQ(screenClass(), "LoadingScene") << "an unknown id leaves the loading screen up";
        }
    }
}

TEST_F(LoadingSceneTest, PurgesUnusedPicturesBeforeBuildingTheNextScreen) {
    eng::TextureCache& textures = eng::TextureCache::instance();
    eng::SpriteFrameCache& framesCache = eng::SpriteFrameCache::instance();
    // Left behind by the screen before: a picture the next screen shows too, one it does not,
    // and a sheet frame. A handle marks the old texture, so a reloaded one can be told apart.
    picture("GFX/Common/old.png", 8, 8);
    int freed = 0;
    eng::Texture* blank = textures.addImage("GFX/Common/ct_pixel_blank.png");
    ASSERT_NE(blank, nullptr);
    blank->setBackendHandle(this, this, [&freed](void*) { ++freed; });
    eng::Texture* old = textures.addImage("GFX/Common/old.png");
    framesCache.addSpriteFrame(eng::SpriteFrame::create(old, eng::Rect(0, 0, 8, 8)), "old_frame.png");

    // The main menu shows the blank picture under its buttons. Whether the old pictures go on
    // the loading scene's first frame or at its tick, they are gone before the menu is built.
    leaveFor(1);
    frames(1); // the tick: the menu is built
    EXPECT_EQ(framesCache.spriteFrameByName("old_frame.png"), nullptr);
    EXPECT_EQ(textures.textureForKey("GFX/Common/old.png"), nullptr);
    EXPECT_EQ(freed, 1) << "the old blank picture left memory";
    eng::Texture* now = textures.textureForKey("GFX/Common/ct_pixel_blank.png");
    ASSERT_NE(now, nullptr) << "the new screen loaded it again";
    EXPECT_EQ(now->backendHandle(this), nullptr) << "a fresh texture: the purge came first";
    EXPECT_NE(textures.textureForKey("GFX/Common/white_pixel.png"), nullptr)
        << "the loading screen still shows it";
}

TEST_F(LoadingSceneTest, TheNextScreensPicturesAreDecodedDuringTheTick) {
    // The main menu was built once, so its pictures are known. Leaving for it again, the loading
    // scene lets the menu's pictures go and starts decoding them again on its first frame on
    // stage, outside the texture cache; at the tick they are in the cache before the menu is
    // built.
    leaveFor(1);
    frames(2);
    ASSERT_EQ(screenClass(), "MainMenuScene");
    LoadingScene::goToScene(1, 1);
    frames(1);
    ASSERT_EQ(screenClass(), "LoadingScene");
    const char* blank = "GFX/Common/ct_pixel_blank.png";
    EXPECT_EQ(eng::TextureCache::instance().textureForKey(blank), nullptr) << "purged on the first frame";
    EXPECT_TRUE(eng::decodingAhead(blank)) << "decoding since the first frame";
    frames(6);
    ASSERT_EQ(screenClass(), "MainMenuScene");
    eng::Texture* t = eng::TextureCache::instance().textureForKey(blank);
    ASSERT_NE(t, nullptr);
    EXPECT_GT(t->referenceCount(), 1) << "shown by the menu";
    EXPECT_FALSE(eng::decodingAhead(blank)) << "taken into the cache";
}

TEST_F(LoadingSceneTest, ALevelChangedAfterTheFirstFrameIsBuiltWithItsOwnPictures) {
    // The decoding started on the first frame was for the level named then; when another level
    // is named before the tick, the tick builds that one, and what it shows is remembered for
    // it, not for the level the decoding was started for.
    eng::ScreenPictures::instance().forgetAll();
    Singleton* state = Singleton::getInstance();
    state->setLevelXML("M01_01.xml");
    leaveFor(3); // a level
    EXPECT_TRUE(eng::ScreenPictures::instance().lastLoaded("3:M01_01.xml").empty());
    state->setLevelXML("M01_02.xml");
    frames(1); // the tick
    frames(1);
    ASSERT_EQ(screenClass(), "GameScene");
    EXPECT_FALSE(eng::ScreenPictures::instance().lastLoaded("3:M01_02.xml").empty());
    EXPECT_TRUE(eng::ScreenPictures::instance().lastLoaded("3:M01_01.xml").empty())
        << "the level built is not remembered under the one named at the first frame";
    eng::ScreenPictures::instance().forgetAll();
}

} // namespace
} // namespace noctelle
