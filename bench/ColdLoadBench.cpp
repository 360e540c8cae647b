// What a player waits for when a level opens: from the loading scene that the level selector
// starts to the level on stage, with every picture decoded (the engine's caches empty, as after
// the loading scene's purge), against the decode floor: the time the same distinct pictures take
// to decode once with the same decoder on one core, measured in the same run. The frames run at
// the game's pace; the loading scene's 0.1 s tick is a wait, not work: the figure is the work of
// the frames, the decoding that other threads do during the tick left out, what the main thread
// waits for at its end counted.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "BenchEnv.h"
#include "Figures.h"
#include "core/LoadingScene.h"
#include "core/Singleton.h"
#include "engine/AutoreleasePool.h"
#include "engine/Director.h"
#include "engine/Ptr.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "game/GameScene.h"

namespace noctelle {
namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

// One cold open of `level`; its seconds, and the pictures in the texture cache once it is on
// stage. -1 when the level did not come on stage.
double openCold(const std::string& level, std::vector<std::string>* pictures) {
    closeStage(); // no actions, timers, frames or pictures left
    Singleton* s = Singleton::getInstance();
    s->setLevelXML(level);
    s->setGameMode(GameModeNormal);
    eng::Director& d = eng::Director::instance();
    // Frames at the game's pace, one every 1/60 s of wall time as on a device; the work is the
    // time the main thread spends in them (and in the change of screen that starts the load).
    const auto period = std::chrono::microseconds(16667);
    Clock::time_point t0 = Clock::now(), due = t0 + period;
    LoadingScene::goToScene(SceneIdLevelSelector, SceneIdLevel);
    double t = secondsSince(t0);
    GameScene* g = nullptr;
    for (int n = 0; n < 60 && !(g = levelOnStage()); ++n) {
        std::this_thread::sleep_until(due);
        due += period;
        Clock::time_point f0 = Clock::now();
        d.step(1.f / 60.f);
        t += secondsSince(f0);
    }
    if (!g || !g->PhysicsWorld || g->PhysicsWorld->GetBodyCount() == 0) return -1;
    if (pictures) *pictures = eng::TextureCache::instance().keys();
    return t;
}

// The same pictures decoded once each, one after the other, with the engine's own decoder.
double decodeFloor(const std::vector<std::string>& pictures) {
    Clock::time_point t0 = Clock::now();
    for (const std::string& p : pictures) {
        eng::Ptr<eng::Texture> t = eng::Texture::createFromFile(p);
        benchmark::DoNotOptimize(t.get());
    }
    double s = secondsSince(t0);
    eng::AutoreleasePool::instance().drain();
    return s;
}

void BM_LoadCold(benchmark::State& state) {
    if (!setUp()) {
        state.SkipWithError("no assets");
        return;
    }
    LevelChoice c = largestShippedLevel();
    if (c.file.empty()) {
        state.SkipWithError("no level to load");
        return;
    }
    RootScope root(c.root);
    std::vector<std::string> pictures;
    if (openCold(c.file, &pictures) < 0) { // the files in the page cache, as for a second play
        state.SkipWithError("the level did not come on stage");
        return;
    }
    closeStage();
    std::vector<double> loads, floors;
    for (auto _ : state) {
        double load = openCold(c.file, nullptr);
        closeStage();
        if (load < 0) {
            state.SkipWithError("the level did not come on stage");
            return;
        }
        double floor = decodeFloor(pictures);
        loads.push_back(load);
        floors.push_back(floor);
        state.SetIterationTime(load);
    }
    if (loads.empty() || pictures.empty()) {
        state.SkipWithError(pictures.empty() ? "no picture was decoded" : "no load");
        return;
    }
    // Medians: other programs on the machine only ever make a run slower.
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const double load = median(loads) * 1e3, floor = median(floors) * 1e3;
    state.counters["load_ms"] = load;
    state.counters["floor_ms"] = floor;
    char note[300];
    std::snprintf(note, sizeof note, "%s: the median of %zu cold opens, %zu pictures", c.file.c_str(),
                  loads.size(), pictures.size());
    recordFigure("load_ms_cold", load, note);
    recordFigure("decode_floor_ms", floor,
                 "the same pictures decoded once each on one core, median of as many runs");
    recordFigure("load_cold_over_floor", load / floor);
}

} // namespace

BENCHMARK(BM_LoadCold)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

} // namespace bench
} // namespace noctelle
