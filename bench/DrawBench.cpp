// The cost of drawing: the draw list of 300 sprites built from the scene graph, then rendered
// with SDL's software renderer into a 1136 x 640 frame, as the headless screenshots draw.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "BenchEnv.h"
#include "Figures.h"
#include "content/ContentPaths.h"
#include "engine/Director.h"
#include "engine/RenderQueue.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/sdl/OffscreenFrame.h"
#include "engine/sdl/SdlRenderer.h"

namespace noctelle {
namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

// 300 element pictures over a level background, some turned, a few half transparent.
eng::Scene* sceneOf300() {
    static const char* const kPictures[] = {
        "caisse_bois_1.png", "bloc_pierre_1.png", "glace_bloc_1.png",        "pierre_ronde.png",
        "grenouille.png",    "chenille.png",      "planche_bois_courte.png", "noctelle.png"};
    eng::Scene* scene = eng::Scene::create();
    // The background is the 300th picture; z -5 puts it under the others, whose z runs from 0 to
    // 3. A picture that can't be created is left out, which shows in the quad count of the note.
    if (eng::Sprite* bg = eng::Sprite::create(backgroundPath("bg_world_01.png"))) {
        bg->setPosition(568, 320);
        scene->addChild(bg, -5);
    }
    for (int i = 0; i < 299; ++i) {
        eng::Sprite* s = eng::Sprite::create(elementImagePath(kPictures[i % 8]));
        if (!s) continue;
        // Positions follow from the index alone, so every run lays out the same frame: x within 40
        // to 1099, y within 30 to 609. For i = 30, x is 40 + 1110 % 1060 = 90 and y is 30 + 1590 %
        // 580 = 460.
        s->setPosition(40.f + float((i * 37) % 1060), 30.f + float((i * 53) % 580));
        if (i % 3 == 0) s->setRotation(float(i % 360));
        if (i % 10 == 0) s->setOpacity(128);
        scene->addChild(s, i % 4);
    }
    return scene;
}

// The library may call this several times with growing iteration counts; each call stages a new
// scene, and the last one's figure stands.
void BM_Draw300(benchmark::State& state) {
    if (!setUp()) {
        state.SkipWithError("no assets");
        return;
    }
    closeStage();
    eng::Director& d = eng::Director::instance();
    d.runWithScene(sceneOf300());
    d.step(1.f / 60.f);
    eng::OffscreenFrame frame(1136, 640);
    if (!frame.ok()) {
        state.SkipWithError("no software renderer");
        return;
    }
    eng::RenderQueue q;
    d.buildRenderQueue(q);
    frame.render(q); // the first frame makes the renderer's copies of the pictures
    double total = 0, building = 0;
    size_t quads = 0;
    long frames = 0;
    for (auto _ : state) {
        Clock::time_point t0 = Clock::now();
        d.buildRenderQueue(q);
        // Ends the build and starts the rendering, so the two parts add up to the frame.
        Clock::time_point t1 = Clock::now();
        frame.render(q);
        Clock::time_point t2 = Clock::now();
        building += std::chrono::duration<double>(t1 - t0).count();
        double t = std::chrono::duration<double>(t2 - t0).count();
        total += t;
        quads = q.size();
        ++frames;
        // In seconds; UseManualTime reports this instead of the loop's own clock.
        state.SetIterationTime(t);
    }
    closeStage();
    // The averages below divide by the frame count.
    if (frames == 0) return;
    state.counters["quads"] = double(quads);
    state.counters["build_us"] = building / frames * 1e6;
    char note[200];
    // Rendering is the total less the building: 3 s with 0.5 s of building over 500 frames gives
    // 1000.0 us and 5.00 ms.
    std::snprintf(note, sizeof note, "%zu quads; draw list %.1f us, software rendering %.2f ms", quads,
                  building / frames * 1e6, (total - building) / frames * 1e3);
    recordFigure("draw_ms_300", total / frames * 1e3, note);
}

} // namespace

BENCHMARK(BM_Draw300)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace bench
} // namespace noctelle
