// Shared set-up of the SDL backend tests: a fresh director with one scene on stage, pictures
// made in memory, and reading a frame back in design coordinates (origin bottom-left).
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/AutoreleasePool.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Texture.h"
#include "engine/sdl/OffscreenFrame.h"

namespace sdltest {

// A w x h texture whose left half is `left` and right half `right` (RGBA).
inline eng::Texture* twoColourTexture(int w, int h, eng::Color4B left, eng::Color4B right) {
    std::vector<unsigned char> px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            eng::Color4B c = x < w / 2 ? left : right;
            unsigned char* p = &px[(size_t(y) * w + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    return eng::Texture::createFromPixels(w, h, px.data());
}

inline eng::Texture* solidTexture(int w, int h, eng::Color4B c) {
    return twoColourTexture(w, h, c, c);
}

// The frame pixel under a design point (design y up, frame rows down).
inline eng::Color4B designPixel(const eng::OffscreenFrame& f, float x, float y) {
    return f.pixel(int(x), int(float(f.height()) - y));
}

class SceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Director::instance().reset();
        scene = eng::Scene::create();
        eng::Director::instance().runWithScene(scene);
        eng::Director::instance().step(1.f / 60.f);
    }
    void TearDown() override {
        eng::Director::instance().reset();
        eng::AutoreleasePool::instance().drain();
    }
    eng::Scene* scene = nullptr;
};

} // namespace sdltest
