#include <SDL.h>
#include <gtest/gtest.h>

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
