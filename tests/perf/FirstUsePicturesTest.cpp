// The pictures a level shows only at its first throw (the owl's shoot sheet) and its first pause
// (the overlay's frame and buttons): neither decoded nor remembered by the level's build, decoded
// in the background once the level's first frames are drawn, and taken from there at their first
// use, never decoded twice, whether the use comes after the background decoding, during it or
// before it starts.
#include "PerfTestEnv.h"

#include "content/LevelPictures.h"
#include "engine/PicturePreload.h"
#include "ui/Button.h"

namespace noctelle {
namespace {

class FirstUsePictures : public PerfTest {
  protected:
    static std::string full(const std::string& name) { return eng::FileUtils::instance().fullPath(name); }
    static std::string shootPicture() {
        return eng::SpriteFrameCache::textureOfSheet("GFX/InGame/Noctelle1_shoot.plist");
    }
    // The pause overlay's pictures, and the shoot sheet's.
    static std::vector<std::string> pictures() {
        std::vector<std::string> p = GameScene::pauseOverlayPictures();
        p.push_back(shootPicture());
        return p;
    }
    static bool inCache(const std::string& name) {
        return eng::TextureCache::instance().textureForKey(full(name)) != nullptr;
    }
    static bool remembered(const std::vector<std::string>& list, const std::string& name) {
        return std::find(list.begin(), list.end(), full(name)) != list.end();
    }
    // Opens `level` from a screen with no pictures, as the level selector does, and steps until
    // the level has drawn its first frame.
    static GameScene* openToFirstFrame(const std::string& level) {
        goTo(kNoScreen);
        state()->setLevelXML(level);
        LoadingScene::goToScene(state()->getNextSceneId(), 3);
        for (int i = 0; i < 60 && !levelOnStage(); ++i)
            steps(1);
        return levelOnStage();
    }
    // The way a player pauses: the back key.
    static void pause(GameScene* s) {
        eng::Director::instance().queueBackKey();
        steps(1);
        ASSERT_TRUE(s->PauseShown);
    }
};

TEST_F(FirstUsePictures, WaitForTheFirstThrowAndPauseAndAreDecodedOnce) {
    std::vector<std::string> levels = shippedLevels();
    ASSERT_FALSE(levels.empty());
    const std::string level = levels[0];
    ASSERT_EQ(pictures().size(), 8u) << "the frame, three buttons up and pressed, the shoot sheet";

    // Twice, so that the second build of the level is one that remembers its first.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        GameScene* s = openToFirstFrame(level);
        ASSERT_NE(s, nullptr);
        const eng::ScreenPictures& screens = eng::ScreenPictures::instance();
        const std::vector<std::string> named = levelPictures(level);
        for (const std::string& p : pictures()) {
            EXPECT_EQ(std::find(named.begin(), named.end(), p), named.end())
                << p << " named by the level's files";
            EXPECT_FALSE(inCache(p)) << p << " decoded with the level";
            EXPECT_FALSE(eng::decodingAhead(p)) << p << " decoded before the first frames";
            EXPECT_FALSE(remembered(screens.lastLoaded("3:" + level), p)) << p << " named for the level";
            EXPECT_FALSE(remembered(screens.lastLoaded("3"), p)) << p << " named for every level";
        }
        EXPECT_EQ(eng::AnimationCache::instance().animationByName("player_shooting"), nullptr);

        steps(GameScene::kFirstUseDecodeFrame);
        eng::completeDecodingAhead(); // the time a device has between two frames
        for (const std::string& p : pictures()) {
            EXPECT_FALSE(inCache(p)) << p;
            EXPECT_TRUE(eng::decodedAhead(p)) << p << " decoded in the background";
        }

        throwApple(s);
        ASSERT_EQ(s->ShotsUsed, 1);
        eng::Animation* shoot = eng::AnimationCache::instance().animationByName("player_shooting");
        ASSERT_NE(shoot, nullptr);
        EXPECT_EQ(shoot->frames().size(), 20u);
        EXPECT_TRUE(inCache(shootPicture()));
        EXPECT_FALSE(eng::decodingAhead(shootPicture())) << "taken from the background, not decoded again";
        for (const std::string& p : GameScene::pauseOverlayPictures())
            EXPECT_TRUE(eng::decodedAhead(p)) << p << " still waiting for the pause";

        pause(s);
        ASSERT_NE(s->PauseFrame, nullptr);
        EXPECT_EQ(s->PauseFrame->getTexture(),
                  eng::TextureCache::instance().textureForKey(full("GFX/InGame/ct_overlay_pause.png")));
        for (const std::string& p : GameScene::pauseOverlayPictures()) {
            EXPECT_TRUE(inCache(p)) << p;
            EXPECT_FALSE(eng::decodingAhead(p)) << p << " taken from the background, not decoded again";
        }
        eng::Director::instance().queueBackKey();
        steps(1);
        EXPECT_FALSE(s->PauseShown);
    }
}

TEST_F(FirstUsePictures, AUseBeforeOrDuringTheBackgroundDecodingDecodesWhatIsLeftOnce) {
    std::vector<std::string> levels = shippedLevels();
    ASSERT_FALSE(levels.empty());
    // A throw and a pause in the level's first frames, before the decoding starts (the lab's
    // and the tests' way): both decoded on the spot, and the background job leaves them out.
    GameScene* s = openToFirstFrame(levels[0]);
    ASSERT_NE(s, nullptr);
    s->shootProjectile();
    pause(s);
    for (const std::string& p : pictures())
        EXPECT_TRUE(inCache(p)) << p;
    eng::Director::instance().queueBackKey();
    steps(GameScene::kFirstUseDecodeFrame + 1);
    for (const std::string& p : pictures())
        EXPECT_FALSE(eng::decodingAhead(p)) << p << " decoded again in the background";

    // A pause right after the decoding started, the workers wherever they are: the overlay
    // takes what is decoded, waits for what is under way and decodes the rest itself.
    s = openToFirstFrame(levels[0]);
    ASSERT_NE(s, nullptr);
    steps(GameScene::kFirstUseDecodeFrame);
    for (const std::string& p : pictures())
        EXPECT_TRUE(eng::decodingAhead(p)) << p;
    pause(s);
    for (const std::string& p : GameScene::pauseOverlayPictures()) {
        EXPECT_TRUE(inCache(p)) << p;
        EXPECT_FALSE(eng::decodingAhead(p)) << p << " decoded twice";
    }
    ASSERT_NE(s->ResumeButton, nullptr);
    EXPECT_NE(dynamic_cast<Button*>(s->ResumeButton.get()), nullptr);
}

} // namespace
} // namespace noctelle
