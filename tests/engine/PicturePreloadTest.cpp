#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/PicturePreload.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"

using namespace eng;

namespace {

class PicturePreloadTest : public enginetest::EngineTest {};

} // namespace

TEST_F(PicturePreloadTest, PicturesDecodedOnWorkersAreTheOnesTheCacheWouldLoad) {
    // Forty pictures of different sizes and colours, one broken file, one missing: decoded on
    // four workers, each lands in the cache under its full path with the pixels a plain load
    // gives; the broken and the missing ones are left out, and a second preload adds nothing.
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i) {
        std::string n = "p" + std::to_string(i) + ".png";
        ASSERT_TRUE(enginetest::writePng(dir + "/" + n, 8 + i, 4 + 2 * i, 0x10203040u * (i + 1) | 0xffu));
        names.push_back(n);
    }
    enginetest::writeFile(dir + "/broken.png", "\x89PNG not really");
    names.push_back("broken.png");
    names.push_back("missing.png");
    names.push_back("p3.png"); // named twice

    TextureCache& cache = TextureCache::instance();
    EXPECT_EQ(preloadPictures(names, 4), 40u);
    EXPECT_EQ(cache.count(), 40u);
    EXPECT_EQ(preloadPictures(names, 4), 0u);
    for (int i = 0; i < 40; i += 7) {
        const std::string n = "p" + std::to_string(i) + ".png";
        Texture* ahead = cache.textureForKey(n);
        ASSERT_NE(ahead, nullptr) << n;
        EXPECT_EQ(cache.addImage(n), ahead) << "found, not decoded again";
        Ptr<Texture> plain = Texture::createFromFile(dir + "/" + n);
        ASSERT_EQ(ahead->width(), plain->width());
        ASSERT_EQ(ahead->height(), plain->height());
        SDL_Surface* a = ahead->surface();
        SDL_Surface* b = plain->surface();
        for (int y = 0; y < a->h; ++y)
            EXPECT_EQ(0, std::memcmp(static_cast<const char*>(a->pixels) + y * a->pitch,
                                     static_cast<const char*>(b->pixels) + y * b->pitch, size_t(a->w) * 4))
                << n << " row " << y;
    }
    EXPECT_EQ(cache.count(), 40u);
}

TEST_F(PicturePreloadTest, AScreenBuiltAgainFindsWhatItShowedLastTimeAlreadyDecoded) {
    // The first build decodes its own pictures; the purge then lets them go; the second build of
    // the same screen finds them decoded ahead, and another screen of the same kind finds the
    // pictures the first showed beyond what it expected (the shared buttons).
    for (const char* n : {"hud.png", "level_a.png", "level_b.png"})
        ASSERT_TRUE(enginetest::writePng(dir + "/" + n, 16, 16));
    TextureCache& cache = TextureCache::instance();
    ScreenPictures& screens = ScreenPictures::instance();
    screens.forgetAll();
    int decodedInBuild = -1;
    auto screenShowing = [&](std::vector<std::string> pictures) {
        return [&, pictures] {
            const size_t before = cache.count();
            Scene* s = Scene::create();
            for (const std::string& p : pictures)
                s->addChild(Sprite::create(p));
            decodedInBuild = int(cache.count() - before);
            return s;
        };
    };
    Ptr<Scene> shown = screens.build("3:a", "3", {"level_a.png"}, screenShowing({"hud.png", "level_a.png"}));
    EXPECT_EQ(decodedInBuild, 1) << "the hud; the level's own picture was expected";
    shown = nullptr;
    AutoreleasePool::instance().drain();
    cache.removeUnusedTextures();
    ASSERT_EQ(cache.count(), 0u);

    shown = screens.build("3:a", "3", {"level_a.png"}, screenShowing({"hud.png", "level_a.png"}));
    EXPECT_EQ(decodedInBuild, 0) << "the hud remembered";
    shown = nullptr;
    AutoreleasePool::instance().drain();
    cache.removeUnusedTextures();

    shown = screens.build("3:b", "3", {"level_b.png"}, screenShowing({"hud.png", "level_b.png"}));
    EXPECT_EQ(decodedInBuild, 0) << "the hud from the other level, its own picture expected";
    EXPECT_EQ(cache.textureForKey("level_a.png"), nullptr) << "another level's own picture is not decoded";
    screens.forgetAll();
}

TEST_F(PicturePreloadTest, APictureDecodedInTheBackgroundIsTakenAtFirstUseNotDecodedAgain) {
    // Named to the background decoding, then the file goes: its first use still shows it (the
    // pixels decoded ahead), at the size it had; once the prefetch is dropped, a later picture
    // named the same is read from its file again. A job's picture taken before any worker came to
    // it is decoded at once on the caller.
    ASSERT_TRUE(enginetest::writePng(dir + "/burst.png", 24, 12));
    ASSERT_TRUE(enginetest::writePng(dir + "/later.png", 10, 10));
    TextureCache& cache = TextureCache::instance();
    prefetchPictures({"burst.png", "later.png"});
    EXPECT_EQ(cache.count(), 0u) << "nothing in the cache before first use";
    EXPECT_TRUE(decodingAhead("later.png"));
    for (int n = 0; n < 10000 && !decodedAhead("burst.png"); ++n)
        SDL_Delay(1);
    ASSERT_TRUE(decodedAhead("burst.png"));
    {
        DecodeJob own({dir + "/first.png"}, 0); // no worker: taken on the caller
        ASSERT_TRUE(enginetest::writePng(dir + "/first.png", 6, 6));
        SDL_Surface* s = own.take(dir + "/first.png");
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->w, 6);
        SDL_FreeSurface(s);
        EXPECT_EQ(own.take(dir + "/first.png"), nullptr) << "taken once";
    }
    std::remove((dir + "/burst.png").c_str());
    Texture* t = cache.addImage("burst.png");
    ASSERT_NE(t, nullptr) << "the pixels decoded ahead";
    EXPECT_EQ(t->width(), 24);
    EXPECT_EQ(t->height(), 12);

    dropPrefetched();
    ASSERT_TRUE(enginetest::writePng(dir + "/later.png", 30, 20));
    Texture* again = cache.addImage("later.png");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->width(), 30) << "dropped: read from the file as it is now";
}

TEST_F(PicturePreloadTest, AScreenStartedAheadIsBuiltWithWhatItsWorkersDecoded) {
    // The decoding starts (a loading scene's first frame) and runs outside the cache; the build
    // puts every picture in the cache before it runs. A job started for another screen is
    // dropped.
    for (const char* n : {"bg.png", "elem.png", "other.png"})
        ASSERT_TRUE(enginetest::writePng(dir + "/" + n, 32, 16));
    TextureCache& cache = TextureCache::instance();
    ScreenPictures& screens = ScreenPictures::instance();
    screens.forgetAll();
    screens.start("3:other", "3", {"other.png"});
    EXPECT_TRUE(decodingAhead("other.png"));
    screens.start("3:a", "3", {"bg.png", "elem.png"});
    EXPECT_FALSE(decodingAhead("other.png")) << "the other screen's job dropped";
    EXPECT_TRUE(decodingAhead("bg.png"));
    EXPECT_EQ(cache.count(), 0u) << "nothing in the cache while the workers run";
    size_t inCacheAtBuild = 0;
    Ptr<Scene> shown = screens.build("3:a", "3", {"bg.png", "elem.png"}, [&] {
        inCacheAtBuild = cache.count();
        Scene* s = Scene::create();
        for (const char* n : {"bg.png", "elem.png"})
            if (Sprite* sp = Sprite::create(n)) s->addChild(sp);
        return s;
    });
    EXPECT_EQ(inCacheAtBuild, 2u) << "both ready before the build";
    EXPECT_FALSE(decodingAhead("bg.png")) << "the job is over";
    EXPECT_EQ(shown->getChildren().size(), 2u);
    screens.forgetAll();
}
