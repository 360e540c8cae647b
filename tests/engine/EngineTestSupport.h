// Shared set-up of the engine tests: a fresh director for every test, a virtual clock of exact
// 1/60 s steps, and tiny pictures written into a temporary folder.
#pragma once
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/AutoreleasePool.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Scene.h"

namespace enginetest {

constexpr float kFrame = 1.f / 60.f;

inline void steps(int n, float dt = kFrame) {
    for (int i = 0; i < n; ++i)
        eng::Director::instance().step(dt);
}

inline std::string makeTempDir() {
    char tmpl[] = "/tmp/noctelle-engine-XXXXXX";
    const char* d = mkdtemp(tmpl);
    return d ? d : "";
}

inline void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A w x h PNG filled with one colour (RGBA).
inline bool writePng(const std::string& path, int w, int h, Uint32 rgba = 0xff0000ff) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    Uint8 r = Uint8(rgba >> 24), g = Uint8(rgba >> 16), b = Uint8(rgba >> 8), a = Uint8(rgba);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, a));
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

// Every test starts with an empty director and resource root in a temporary folder.
class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Director::instance().reset();
        dir = makeTempDir();
        ASSERT_FALSE(dir.empty());
        savedRoot = eng::FileUtils::instance().resourceRoot();
        eng::FileUtils::instance().setResourceRoot(dir);
    }
    void TearDown() override {
        eng::Director::instance().reset();
        eng::AutoreleasePool::instance().drain();
        eng::FileUtils::instance().setResourceRoot(savedRoot);
        std::string cmd = "rm -rf '" + dir + "'";
        if (std::system(cmd.c_str()) != 0) {
        }
    }
    // Runs a fresh scene and puts it on stage (one step).
    eng::Scene* stage() {
        eng::Scene* s = eng::Scene::create();
        eng::Director::instance().runWithScene(s);
        steps(1);
        return s;
    }
    std::string dir, savedRoot;
};

} // namespace enginetest
